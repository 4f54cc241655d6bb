"""Every animation of the cat skeleton, by name. Times in seconds; rotations in degrees
(counter-clockwise); translations in skeleton units (y up)."""

# The names the cat figures use, by role (see assets/README.md).
ROLES = {
    "animIdleStart": "idle",
    "animIdleActions": ["idle_lick", "idle_look", "idle_stretch"],
    "animIdlePlaying": "idle_playing",
    "animEatShot": "eat_short",
    "animEatLongBegin": "eat_long_begin",
    "animEatLongLoop": "eat_long_loop",
    "animEatLongEnd": "eat_long_end",
    "animMissedObject": "missed",
    "animLose": "lose",
    "animVictory": "victory",
    "animLoading": "loading",
    "animTail": "tail",
    "animListening": "listening",
    "houseAnims": ["house_sleep", "house_wave", "house_dance"],
    "specialAction": "special_spin",
    "animIdleToRelax": "idle_to_relax",
    "animRelax": "relax",
    "animStart": "start",
    "backgroundAnimation": "reward_background",
    "actionAnimation": "reward_action",
    "happyAnimation": "reward_happy",
}


def names():
    out = []
    for v in ROLES.values():
        out.extend(v if isinstance(v, list) else [v])
    return out


def k(t, v, step=False):
    key = {"t": round(t, 4), "v": v}
    if step:
        key["step"] = True
    return key


class Anim:
    def __init__(self, duration):
        self.duration = duration
        self.bones = {}
        self.slots = {}
        self.events = []

    def rot(self, bone, *keys):
        self.bones.setdefault(bone, {})["rotate"] = [k(t, v) for t, v in keys]
        return self

    def move(self, bone, *keys):
        self.bones.setdefault(bone, {})["translate"] = [k(t, [x, y]) for t, x, y in keys]
        return self

    def scale(self, bone, *keys):
        self.bones.setdefault(bone, {})["scale"] = [k(t, [x, y]) for t, x, y in keys]
        return self

    def show(self, slot, *keys):
        self.slots.setdefault(slot, {})["attachment"] = [k(t, v) for t, v in keys]
        return self

    def eyes(self, *keys):
        return self.show("eye_left", *keys).show("eye_right", *keys)

    def tears(self, *keys):
        return self.show("tear_left", *keys).show("tear_right", *keys)

    def event(self, t, name):
        self.events.append({"t": t, "name": name})
        return self

    def json(self):
        out = {"duration": self.duration}
        if self.bones:
            out["bones"] = self.bones
        if self.slots:
            out["slots"] = self.slots
        if self.events:
            out["events"] = self.events
        return out


def blink(a, at):
    return a.eyes((0, "eye_open"), (at, "eye_closed"), (at + 0.12, "eye_open"))


def breathe(a, d, amount=0.03):
    a.scale("body", (0, 1, 1), (d / 2, 1 + amount * 0.5, 1 - amount), (d, 1, 1))
    a.move("head", (0, 0, 0), (d / 2, 0, -3), (d, 0, 0))
    return a


def ears(a, d, down=0):
    a.rot("ear_left", (0, down), (d * 0.5, down + 4), (d, down))
    a.rot("ear_right", (0, -down), (d * 0.5, -down - 4), (d, -down))
    return a


def base_face(a, eye="eye_open", mouth="mouth_closed"):
    a.eyes((0, eye))
    a.show("mouth", (0, mouth))
    a.tears((0, None))
    a.show("sweat", (0, None))
    return a


def all_animations():
    A = {}
    # Calm breathing with a blink; the tail runs on its own track.
    a = breathe(base_face(Anim(2.4)), 2.4)
    A["idle"] = ears(blink(a, 1.9), 2.4).json()
    # While playing the cat looks up at the falling food and bobs to the beat.
    a = base_face(Anim(1.0))
    a.move("head", (0, 0, 2), (0.5, 0, -2), (1.0, 0, 2))
    a.move("eye_left", (0, 0, 4)).move("eye_right", (0, 0, 4))
    a.scale("body", (0, 1, 1), (0.5, 1.02, 0.98), (1.0, 1, 1))
    A["idle_playing"] = blink(a, 0.7).json()
    A["tail"] = Anim(2.4).rot("tail", (0, 0), (0.6, 14), (1.2, 0), (1.8, -10), (2.4, 0)).json()
    # A quick snap upward with the mouth open, then a happy chew.
    a = Anim(0.4)
    a.show("mouth", (0, "mouth_open"), (0.16, "mouth_chew"), (0.26, "mouth_closed"), (0.32, "mouth_chew"), (0.4, "mouth_closed"))
    a.eyes((0, "eye_open"), (0.14, "eye_happy"), (0.38, "eye_open"))
    a.move("head", (0, 0, 0), (0.06, 0, 14), (0.2, 0, -2), (0.4, 0, 0))
    a.scale("head", (0, 1, 1), (0.06, 1.06, 1.06), (0.2, 0.98, 0.98), (0.4, 1, 1))
    a.scale("body", (0, 1, 1), (0.06, 0.96, 1.05), (0.2, 1.03, 0.97), (0.4, 1, 1))
    A["eat_short"] = a.event(0.06, "bite").json()
    a = Anim(0.3)
    a.show("mouth", (0, "mouth_open")).eyes((0, "eye_open"), (0.2, "eye_happy"))
    a.move("head", (0, 0, 0), (0.1, 0, 14), (0.3, 0, 10))
    a.scale("head", (0, 1, 1), (0.1, 1.06, 1.06), (0.3, 1.03, 1.03))
    A["eat_long_begin"] = a.json()
    a = Anim(0.5)
    a.show("mouth", (0, "mouth_open"), (0.25, "mouth_chew"), (0.5, "mouth_open")).eyes((0, "eye_happy"))
    a.move("head", (0, 0, 10), (0.25, 0, 6), (0.5, 0, 10))
    a.rot("head", (0, -3), (0.25, 3), (0.5, -3))
    a.scale("head", (0, 1.03, 1.03), (0.25, 1.05, 1.01), (0.5, 1.03, 1.03))
    A["eat_long_loop"] = a.json()
    a = Anim(0.4)
    a.show("mouth", (0, "mouth_chew"), (0.12, "mouth_closed"), (0.2, "mouth_chew"), (0.3, "mouth_closed"))
    a.eyes((0, "eye_happy"), (0.34, "eye_open"))
    a.move("head", (0, 0, 10), (0.2, 0, -3), (0.4, 0, 0)).rot("head", (0, 0)).scale("head", (0, 1.03, 1.03), (0.4, 1, 1))
    A["eat_long_end"] = a.json()
    # A startled shake with a drop of sweat.
    a = base_face(Anim(1.0), eye="eye_closed", mouth="mouth_sad")
    a.show("sweat", (0, "sweat"))
    a.move("sweat", (0, 0, 0), (1.0, 0, -16))
    a.rot("head", (0, 0), (0.1, 7), (0.2, -7), (0.3, 5), (0.4, -4), (0.5, 0), (1.0, 0))
    a.rot("ear_left", (0, 0), (0.2, 24), (1.0, 24)).rot("ear_right", (0, 0), (0.2, -24), (1.0, -24))
    A["missed"] = a.eyes((0, "eye_closed"), (0.6, "eye_open")).json()
    # Crying loudly: tears run, head drops, body sobs.
    a = base_face(Anim(1.2), eye="eye_closed", mouth="mouth_open")
    a.tears((0, "tear"))
    a.move("tear_left", (0, 0, 0), (0.6, 0, -26), (0.6001, 0, 0), (1.2, 0, -26))
    a.move("tear_right", (0, 0, -13), (0.3, 0, -26), (0.3001, 0, 0), (0.9, 0, -26), (0.9001, 0, 0), (1.2, 0, -13))
    a.move("head", (0, 0, -8), (0.3, 0, -12), (0.6, 0, -8), (0.9, 0, -12), (1.2, 0, -8))
    a.rot("ear_left", (0, 30)).rot("ear_right", (0, -30))
    a.scale("body", (0, 1.02, 0.97), (0.3, 0.99, 1.0), (0.6, 1.02, 0.97), (0.9, 0.99, 1.0), (1.2, 1.02, 0.97))
    A["lose"] = a.json()
    # Hops of joy with the paws up.
    a = base_face(Anim(0.8), eye="eye_happy", mouth="mouth_open")
    a.move("hip", (0, 0, 0), (0.2, 0, 34), (0.4, 0, 0), (0.8, 0, 0))
    a.scale("hip", (0, 1.06, 0.94), (0.1, 0.96, 1.05), (0.36, 1, 1), (0.44, 1.08, 0.92), (0.6, 1, 1), (0.8, 1.06, 0.94))
    a.move("paw_left", (0, 0, 0), (0.2, -8, 50), (0.4, 0, 0)).move("paw_right", (0, 0, 0), (0.2, 8, 50), (0.4, 0, 0))
    a.rot("ear_left", (0, 0), (0.2, -10), (0.4, 0)).rot("ear_right", (0, 0), (0.2, 10), (0.4, 0))
    A["victory"] = a.event(0.4, "step").json()
    # Waiting: the head tilts from side to side, eyes look around.
    a = base_face(Anim(1.6))
    a.rot("head", (0, 8), (0.8, -8), (1.6, 8))
    a.move("eye_left", (0, -5, 2), (0.8, 5, 2), (1.6, -5, 2)).move("eye_right", (0, -5, 2), (0.8, 5, 2), (1.6, -5, 2))
    A["loading"] = blink(a, 0.8).json()
    # Eyes closed, swaying to the next song.
    a = base_face(Anim(1.6), eye="eye_closed")
    a.rot("head", (0, -7), (0.8, 7), (1.6, -7)).rot("body", (0, -2), (0.8, 2), (1.6, -2))
    a.rot("ear_left", (0, 0), (0.4, 8), (0.8, 0), (1.2, 8), (1.6, 0))
    A["listening"] = a.json()
    # Idle actions: lick a paw, look around, a big stretch and yawn.
    a = base_face(Anim(1.6), eye="eye_closed")
    a.move("paw_right", (0, 0, 0), (0.3, -14, 84), (0.5, -12, 80), (0.7, -14, 84), (0.9, -12, 80), (1.1, -14, 84), (1.4, 0, 0))
    a.show("mouth", (0, "mouth_closed"), (0.3, "mouth_chew"), (0.5, "mouth_closed"), (0.7, "mouth_chew"), (0.9, "mouth_closed"), (1.1, "mouth_chew"), (1.3, "mouth_closed"))
    a.rot("head", (0, 0), (0.3, -6), (1.3, -6), (1.6, 0))
    A["idle_lick"] = a.eyes((0, "eye_open"), (0.25, "eye_closed"), (1.35, "eye_open")).json()
    a = base_face(Anim(2.0))
    a.move("eye_left", (0, 0, 0), (0.3, -7, 0), (0.9, -7, 0), (1.2, 7, 0), (1.7, 7, 0), (2.0, 0, 0))
    a.move("eye_right", (0, 0, 0), (0.3, -7, 0), (0.9, -7, 0), (1.2, 7, 0), (1.7, 7, 0), (2.0, 0, 0))
    a.rot("head", (0, 0), (0.3, 6), (0.9, 6), (1.2, -6), (1.7, -6), (2.0, 0))
    a.rot("ear_left", (0, 0), (0.3, -6), (1.2, 6), (2.0, 0))
    A["idle_look"] = a.json()
    a = base_face(Anim(1.6))
    a.scale("body", (0, 1, 1), (0.4, 0.94, 1.1), (1.0, 0.94, 1.1), (1.3, 1.04, 0.96), (1.6, 1, 1))
    a.move("head", (0, 0, 0), (0.4, 0, 14), (1.0, 0, 14), (1.3, 0, -4), (1.6, 0, 0))
    a.move("paw_left", (0, 0, 0), (0.4, -10, 30), (1.0, -10, 30), (1.3, 0, 0)).move("paw_right", (0, 0, 0), (0.4, 10, 30), (1.0, 10, 30), (1.3, 0, 0))
    a.show("mouth", (0, "mouth_closed"), (0.35, "mouth_open"), (1.05, "mouth_closed"))
    A["idle_stretch"] = a.eyes((0, "eye_open"), (0.35, "eye_closed"), (1.1, "eye_happy"), (1.5, "eye_open")).json()
    # Tower rooms.
    a = base_face(Anim(3.0), eye="eye_closed")
    a.move("head", (0, 0, -10), (1.5, 0, -14), (3.0, 0, -10)).rot("head", (0, 10))
    a.scale("body", (0, 1.02, 0.97), (1.5, 1.05, 0.94), (3.0, 1.02, 0.97))
    a.rot("ear_left", (0, 12)).rot("ear_right", (0, -12))
    A["house_sleep"] = a.json()
    a = base_face(Anim(1.6), eye="eye_happy", mouth="mouth_open")
    a.move("paw_left", (0, 0, 0), (0.2, -20, 96), (1.4, -20, 96), (1.6, 0, 0))
    a.rot("paw_left", (0, 0), (0.2, 0), (0.4, 25), (0.6, -10), (0.8, 25), (1.0, -10), (1.2, 25), (1.4, 0))
    a.rot("head", (0, 0), (0.3, -5), (1.3, -5), (1.6, 0))
    A["house_wave"] = a.json()
    a = base_face(Anim(1.6), eye="eye_happy", mouth="mouth_open")
    a.rot("hip", (0, 0), (0.2, 8), (0.6, -8), (1.0, 8), (1.4, -8), (1.6, 0))
    a.rot("head", (0, 0), (0.2, -10), (0.6, 10), (1.0, -10), (1.4, 10), (1.6, 0))
    a.move("hip", (0, 0, 0), (0.2, 0, 10), (0.4, 0, 0), (0.6, 0, 10), (0.8, 0, 0), (1.0, 0, 10), (1.2, 0, 0), (1.4, 0, 10), (1.6, 0, 0))
    a.move("paw_left", (0, 0, 40)).move("paw_right", (0, 0, 40))
    A["house_dance"] = a.json()
    # The special action: a little spin hop.
    a = base_face(Anim(1.0), eye="eye_happy", mouth="mouth_open")
    a.move("hip", (0, 0, 0), (0.3, 0, 40), (0.6, 0, 0), (1.0, 0, 0))
    a.scale("hip", (0, 1, 1), (0.15, 0.2, 1), (0.3, -1, 1), (0.45, 0.2, 1), (0.6, 1, 1), (0.7, 1.06, 0.94), (1.0, 1, 1))
    A["special_spin"] = a.json()
    # Relax figure: settles down, then rests with a slow breath.
    a = base_face(Anim(0.6))
    a.scale("body", (0, 1, 1), (0.6, 1.12, 0.84)).move("head", (0, 0, 0), (0.6, 0, -18))
    a.move("paw_left", (0, 0, 0), (0.6, -10, 0)).move("paw_right", (0, 0, 0), (0.6, 10, 0))
    A["idle_to_relax"] = a.eyes((0, "eye_open"), (0.4, "eye_happy")).json()
    a = base_face(Anim(2.4), eye="eye_happy")
    a.scale("body", (0, 1.12, 0.84), (1.2, 1.14, 0.82), (2.4, 1.12, 0.84))
    a.move("head", (0, 0, -18), (1.2, 0, -20), (2.4, 0, -18)).rot("head", (0, 4), (1.2, -4), (2.4, 4))
    a.move("paw_left", (0, -10, 0)).move("paw_right", (0, 10, 0))
    A["relax"] = a.json()
    # Entrance on a screen: pops in.
    a = base_face(Anim(0.6), eye="eye_happy", mouth="mouth_open")
    a.scale("root", (0, 0, 0), (0.25, 1.12, 1.12), (0.4, 0.95, 0.95), (0.6, 1, 1))
    A["start"] = a.eyes((0, "eye_happy"), (0.5, "eye_open")).show("mouth", (0, "mouth_open"), (0.5, "mouth_closed")).json()
    # Reward screens: wind-up, a jump with the prize, then happy.
    a = base_face(Anim(0.5))
    a.scale("hip", (0, 1, 1), (0.5, 1.08, 0.9))
    A["reward_background"] = a.json()
    a = base_face(Anim(0.8), eye="eye_happy", mouth="mouth_open")
    a.move("hip", (0, 0, 0), (0.3, 0, 60), (0.6, 0, 0), (0.8, 0, 0))
    a.scale("hip", (0, 1.08, 0.9), (0.15, 0.94, 1.08), (0.6, 1.08, 0.92), (0.8, 1, 1))
    a.move("paw_left", (0, 0, 0), (0.3, -10, 60), (0.6, 0, 0)).move("paw_right", (0, 0, 0), (0.3, 10, 60), (0.6, 0, 0))
    A["reward_action"] = a.json()
    a = base_face(Anim(0.8), eye="eye_happy", mouth="mouth_open")
    a.rot("head", (0, -6), (0.4, 6), (0.8, -6)).move("hip", (0, 0, 0), (0.2, 0, 12), (0.4, 0, 0), (0.6, 0, 12), (0.8, 0, 0))
    A["reward_happy"] = a.json()
    assert set(names()) <= set(A), set(names()) - set(A)
    return {n: A[n] for n in sorted(A)}
