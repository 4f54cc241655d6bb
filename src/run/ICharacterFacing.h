#pragma once

// What the cat's animator offers its movement: which way the skeleton faces, and a flip.
class ICharacterFacing {
 public:
  virtual ~ICharacterFacing() = default;
  // Positive faces right, negative faces left.
  virtual void SetDirection(float xScale) = 0;
  virtual bool IsTurnRight() const = 0;
};
