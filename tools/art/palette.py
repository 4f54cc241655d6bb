"""The one palette of the game's art: warm, friendly colours and a dark warm outline."""

OUTLINE = "#3b2630"  # every shape's edge: a dark plum brown, never pure black
INK = "#4a3038"  # pupils, whiskers, small marks

CREAM = "#fff6e6"
CREAM_SHADE = "#f3dcc0"
PEACH = "#ffd8b4"
APRICOT = "#ffb27a"
CORAL = "#ff8266"
TOMATO = "#e85a4a"
ROSE = "#f07aa0"
PINK = "#ffa8c4"
BLUSH = "#ff8fa8"
HONEY = "#ffc548"
HONEY_SHADE = "#f09a2a"
GOLD = "#ffd34d"
GOLD_SHADE = "#e8a22c"
CARAMEL = "#d48a48"
CHOCOLATE = "#7b4a32"
CHOCOLATE_SHADE = "#5e3524"
MINT = "#9adbb8"
MINT_SHADE = "#5fb08e"
TEAL = "#4fa6a0"
SKY = "#a9dcec"
LAVENDER = "#bfa6e8"
PLUM = "#8a5aa8"
WOOD = "#d9955a"
WOOD_SHADE = "#ae6a3c"
WOOD_DARK = "#8a4f2c"
WALL = "#ffe3c2"
WALL_SHADE = "#f7cfa4"
WHITE = "#ffffff"
GREY = "#c9bcb8"
GREY_SHADE = "#a2928f"

# Documented in assets/README.md, in this order.
NAMED = [
    ("Outline", OUTLINE), ("Ink", INK), ("Cream", CREAM), ("Cream shade", CREAM_SHADE),
    ("Peach", PEACH), ("Apricot", APRICOT), ("Coral", CORAL), ("Tomato", TOMATO), ("Rose", ROSE),
    ("Pink", PINK), ("Honey", HONEY), ("Honey shade", HONEY_SHADE), ("Gold", GOLD),
    ("Caramel", CARAMEL), ("Chocolate", CHOCOLATE), ("Mint", MINT), ("Teal", TEAL), ("Sky", SKY),
    ("Lavender", LAVENDER), ("Plum", PLUM), ("Wood", WOOD), ("Wood shade", WOOD_SHADE),
    ("Wall", WALL), ("Grey", GREY),
]


def mix(a, b, t):
    """Colour between a and b (t = 0 gives a)."""
    pa = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    pb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join("%02x" % round(pa[i] + (pb[i] - pa[i]) * t) for i in range(3))


def shade(c, t=0.22):
    return mix(c, "#5a2a3a", t)


def light(c, t=0.45):
    return mix(c, "#ffffff", t)
