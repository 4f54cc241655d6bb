#pragma once

#include <initializer_list>
#include <type_traits>
#include <utility>

#include "engine/Engine.h"
#include "engine/Event.h"
#include "engine/Object.h"

namespace engine {

// Process-wide state of the game lives in the engine: each subsystem keeps its events, flags,
// hooks and instance slot in one state struct that the engine creates on first use and destroys
// with itself, so a fresh engine is a fresh game.
template <class S>
S& StateOf() {
  return Engine::Current().Get<S>();
}

namespace detail {
template <auto M>
struct MemberOf;
template <class S, class T, T S::*M>
struct MemberOf<M> {
  using State = S;
  using Type = T;
};

template <class T>
struct IsEvent : std::false_type {};
template <class... A>
struct IsEvent<Event<A...>> : std::true_type {};
template <class T>
concept PointerLike = requires(T& t) {
  t.operator->();
};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
}  // namespace detail

// Names one member of a state struct and holds nothing itself, so a class can keep the names its
// callers use (`X::OnChanged.Add(...)`, `X::flag = true`, `X::instance.Get()`) as constants:
//   static constexpr engine::Shared<&State::flag> flag{};
template <auto M>
class Shared {
  using S = typename detail::MemberOf<M>::State;

 public:
  using Type = typename detail::MemberOf<M>::Type;

  Type& value() const { return StateOf<S>().*M; }
  operator Type&() const { return value(); }
  // Pointer-like values (shared pointers, optionals, handles) pass the arrow on to what they hold.
  decltype(auto) operator->() const {
    if constexpr (detail::PointerLike<Type>) {
      return value().operator->();
    } else {
      return &value();
    }
  }
  decltype(auto) operator*() const {
    if constexpr (detail::PointerLike<Type>) {
      return *value();
    } else {
      return value();
    }
  }

  template <class U>
  requires std::is_assignable_v<Type&, U&&>
  const Shared& operator=(U&& v) const {
    value() = std::forward<U>(v);
    return *this;
  }
  template <class E>
  requires std::is_assignable_v<Type&, std::initializer_list<E>>
  const Shared& operator=(std::initializer_list<E> list) const {
    value() = list;
    return *this;
  }
  template <class U>
  const Shared& operator+=(U&& v) const {
    value() += std::forward<U>(v);
    return *this;
  }
  template <class U>
  const Shared& operator-=(U&& v) const {
    value() -= std::forward<U>(v);
    return *this;
  }
  Type& operator++() const { return ++value(); }
  Type operator++(int) const { return value()++; }
  Type& operator--() const { return --value(); }

  // Class values (hooks, handles, optionals) test as they would themselves.
  explicit operator bool() const requires(std::is_class_v<Type>&& std::is_constructible_v<bool, Type&>) {
    return static_cast<bool>(value());
  }
  template <class... A>
  requires std::is_invocable_v<Type&, A...>
  decltype(auto) operator()(A&&... args) const { return value()(std::forward<A>(args)...); }

  template <class U>
  requires(!std::is_same_v<U, Shared> && requires(const Type& t, const U& u) { t == u; }) friend bool operator==(
      const Shared& a, const U& b) {
    return a.value() == b;
  }

  // Containers keep the operations their callers use.
  template <class K>
  decltype(auto) operator[](K&& key) const requires requires(Type& t) {
    t[std::forward<K>(key)];
  }
  { return value()[std::forward<K>(key)]; }
  auto begin() const requires requires(Type& t) { t.begin(); }
  { return value().begin(); }
  auto end() const requires requires(Type& t) { t.end(); }
  { return value().end(); }
  auto size() const requires requires(Type& t) { t.size(); }
  { return value().size(); }
  bool empty() const requires requires(Type& t) { t.empty(); }
  { return value().empty(); }
  void clear() const requires requires(Type& t) { t.clear(); }
  { value().clear(); }
  template <class... A>
  decltype(auto) push_back(A&&... a) const requires requires(Type& t) {
    t.push_back(std::forward<A>(a)...);
  }
  { return value().push_back(std::forward<A>(a)...); }
  template <class... A>
  decltype(auto) emplace_back(A&&... a) const requires requires(Type& t) {
    t.emplace_back(std::forward<A>(a)...);
  }
  { return value().emplace_back(std::forward<A>(a)...); }
  template <class... A>
  decltype(auto) emplace(A&&... a) const requires requires(Type& t) {
    t.emplace(std::forward<A>(a)...);
  }
  { return value().emplace(std::forward<A>(a)...); }
  template <class... A>
  decltype(auto) insert(A&&... a) const requires requires(Type& t) {
    t.insert(std::forward<A>(a)...);
  }
  { return value().insert(std::forward<A>(a)...); }
  template <class... A>
  decltype(auto) erase(A&&... a) const requires requires(Type& t) {
    t.erase(std::forward<A>(a)...);
  }
  { return value().erase(std::forward<A>(a)...); }
  template <class K>
  decltype(auto) find(const K& k) const requires requires(Type& t) {
    t.find(k);
  }
  { return value().find(k); }
  template <class K>
  decltype(auto) count(const K& k) const requires requires(Type& t) {
    t.count(k);
  }
  { return value().count(k); }
  decltype(auto) front() const requires requires(Type& t) { t.front(); }
  { return value().front(); }
  decltype(auto) back() const requires requires(Type& t) { t.back(); }
  { return value().back(); }
  bool has_value() const requires requires(Type& t) { t.has_value(); }
  { return value().has_value(); }
  void reset() const requires requires(Type& t) { t.reset(); }
  { value().reset(); }

  // Events keep their own interface.
  template <class H>
  requires detail::IsEvent<Type>::value EventHandle Add(H&& handler, const void* owner = nullptr)
  const { return value().Add(std::forward<H>(handler), owner); }
  void Remove(EventHandle handle) const requires detail::IsEvent<Type>::value { value().Remove(handle); }
  void RemoveOwner(const void* owner) const requires detail::IsEvent<Type>::value { value().RemoveOwner(owner); }
  void Clear() const requires detail::IsEvent<Type>::value { value().Clear(); }
  template <class... A>
  requires detail::IsEvent<Type>::value void Invoke(A&&... args) const { value().Invoke(std::forward<A>(args)...); }
  size_t Count() const requires detail::IsEvent<Type>::value { return value().Count(); }
  bool Empty() const requires detail::IsEvent<Type>::value { return value().Empty(); }

  // Instance slots read as the handle they hold.
  auto* Get() const requires detail::IsRef<Type>::value { return value().Get(); }
  void Reset() const requires detail::IsRef<Type>::value { value().Reset(); }
};

}  // namespace engine
