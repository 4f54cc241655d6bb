"""The item records of the built-in content, as data assets under Resources/Data (read with the
engine's JSON record reader): "CharacterData" (the cats), "FoodItemData" (the foods and their note
themes), "ThemeItemData" (the scenery themes) and "ThemeDataAsset" (the default theme component
records). Sprites, sounds and skeletons are named by resource path; colours are {r, g, b, a}
floats; enums are their integer values. Also the pipeline's own lists Sprites/Food/Foods.json
(the long-note body of each food) and Sprites/Themes/Themes.json (which themes have their own
pictures)."""
import cats
import foods
import palette as P

# ItemUnlockType
FREE, CURRENCY, ADS, PROGRESSION, NOT_AVAILABLE, DAILY_REWARD, ROOM_REWARD, EVENT_ADS, EVENT_REWARD = 0, 1, 2, 3, 4, 5, 6, 8, 9
# ListItemType
CHARACTER, FOOD, THEME = 2, 3, 6
# MidLayerGenerateMode
STACKING, TEXTURE, TEXTURE_WITHOUT_BASE = 0, 1, 2

SOUND = "Sounds/sfxMeow"


def colour(hex_, a=1.0):
    return {"r": round(int(hex_[1:3], 16) / 255, 4), "g": round(int(hex_[3:5], 16) / 255, 4),
            "b": round(int(hex_[5:7], 16) / 255, 4), "a": a}


# The translation key of an item's name, by item type: "<kind>_name_<id>". Every key named here
# has a text in every language of tools/translations/source/.
NAME_KEY_KIND = {CHARACTER: "cat", FOOD: "food", THEME: "theme"}


def name_key(item_type, id_):
    return NAME_KEY_KIND[item_type] + "_name_" + id_


def shop_item(id_, index, item_type, title, unlock, price, preview, locked):
    return {"id": id_, "index": index, "itemType": item_type, "enabled": True, "title": title, "unlockType": unlock,
            "price": price, "previewImage": preview, "previewLocked": locked, "localizedKey": name_key(item_type, id_)}


# ---------- cats ----------

# Unlock kind and price by cat id; a cat not listed is bought for coins.
CAT_UNLOCK = {
    "Brown_Cat": (FREE, 0), "White_Cat": (FREE, 0), "Yellow_Cat": (CURRENCY, 300), "Cat_Bunny": (ADS, 3),
    "Cat_Egg": (DAILY_REWARD, 0), "Cat_Chicken": (PROGRESSION, 5), "Wednesday_Cat": (CURRENCY, 600),
    "Frankenstein": (EVENT_ADS, 4), "Witch": (DAILY_REWARD, 0), "Ghost": (DAILY_REWARD, 0), "Enid_Cat": (ADS, 4),
    "Smurf_Cat": (CURRENCY, 900), "Cat1_Orange": (PROGRESSION, 10), "Cat1_Grey": (ADS, 2), "Cat1_White2": (CURRENCY, 500),
    "Black_Cat": (CURRENCY, 1200), "Cat1_Yellow": (ADS, 5), cats.COMING_SOON: (NOT_AVAILABLE, 0),
}
SPECIAL_ACTION = "special_spin"


def character_data():
    items = []
    for i, c in enumerate(cats.CATS):
        unlock, price = CAT_UNLOCK.get(c.skin, (CURRENCY, 500))
        rec = shop_item(c.skin, i, CHARACTER, c.title, unlock, price, cats.FOLDER + "Previews/" + c.skin,
                        cats.FOLDER + "Previews/" + c.skin + "_Locked")
        rec.update({"sound": SOUND, "skeletonDataAsset": cats.SKELETON, "skinName": c.skin, "feetColor": colour(c.feet),
                    "disabledOnIOS": False, "groupIndex": 0,
                    "specialAction": "" if c.skin == cats.COMING_SOON else SPECIAL_ACTION, "floorNumber": 0})
        items.append(rec)
    return {"groups": [{"groupIndex": 0, "dataAsset": cats.SKELETON}], "listItems": items}


# ---------- foods ----------

# id, title, unlock, price, folder, mode, base offset, top layer, overlap, stack offset, body kind
FOOD_LIST = [
    ("Default", "Doughnuts", FREE, 0, "Default", STACKING, 0.12, True, False, 0.16, "StackingLayers"),
    ("Candy", "Sour Candy", CURRENCY, 400, "Candy", TEXTURE_WITHOUT_BASE, 0.0, False, False, 0.16, "SourCandy"),
    ("Halloween_Food", "Spooky Sweets", EVENT_ADS, 3, "Halloween_Food", TEXTURE_WITHOUT_BASE, 0.0, False, False, 0.16, "WormCandy"),
    ("LunarNewYear_Food", "Dumplings and Noodles", ADS, 4, "LunarNewYear_Food", TEXTURE_WITHOUT_BASE, 0.0, False, False, 0.16, "Noodles"),
    ("IceCream", "Ice Cream", CURRENCY, 600, "IceCream", TEXTURE, 0.2, False, False, 0.16, "Stretched"),
    ("Cookie", "Cookies", ADS, 2, "Cookie", STACKING, 0.1, True, True, 0.1, "StackingLayers"),
    ("ComingSoon_Food", "Coming Soon", NOT_AVAILABLE, 0, "Default", STACKING, 0.12, True, False, 0.16, "StackingLayers"),
]
TEXT_COLOURS = {"Brown": "#7b4a32", "Pink": "#f07aa0"}


def note_theme(folder, mode, base_offset, top, overlap):
    f = foods.ROOT + folder + "/"
    per = lambda name: [f + name + c for c in foods.COLOURS]
    return {
        "ShortNoteSprites": per("Short"), "HeavyShortNoteSprites": per("Heavy"),
        "haveBaseLayer": mode != TEXTURE_WITHOUT_BASE, "baseOffset": base_offset, "BaseLayerSprites": per("BaseLayer"),
        "PinkMidLayerSprites": [f + "MidLayerPink"], "BrownMidLayerSprites": [f + "MidLayerBrown"],
        "haveTopLayer": top, "topOffset": 0.16 if top else 0.0, "TopLayerSprites": per("TopLayer"),
        "midLayerMode": mode, "numberBaseLayerSprite": 0.0,
        "BrokenSprites": [f + k + c for c in foods.COLOURS for k in ("BrokenShort", "BrokenLong", "BrokenHeavy")],
        "BrownTextColor": colour(TEXT_COLOURS["Brown"]), "PinkTextColor": colour(TEXT_COLOURS["Pink"]),
        "StackingLayersOverlap": overlap,
    }


def food_item_data():
    items = []
    for i, (id_, title, unlock, price, folder, mode, base, top, overlap, stack, _) in enumerate(FOOD_LIST):
        dish = foods.ROOT + ("ComingSoon" if unlock == NOT_AVAILABLE else folder) + "/Dish"
        rec = shop_item(id_, i, FOOD, title, unlock, price, dish, dish)
        rec.update({"noteThemeData": note_theme(folder, mode, base, top, overlap), "stackOffset": stack, "dishImage": dish})
        items.append(rec)
    return {"listItems": items}


def food_bodies():
    out = []
    for id_, _, unlock, _, folder, _, _, _, _, _, kind in FOOD_LIST:
        f = foods.ROOT + folder + "/"
        rec = {"id": id_, "bodyKind": kind}
        if kind == "Stretched":
            rec["body"] = [f + "MidLayer" + c for c in foods.COLOURS]
        if kind in ("SourCandy", "WormCandy", "Noodles"):
            rec["line"] = [f + "Line" + c for c in foods.COLOURS]
        if kind == "WormCandy":
            rec["startCap"] = [f + "Tail" + c for c in foods.COLOURS]
            rec["endCap"] = [f + "Head" + c for c in foods.COLOURS]
        if kind == "Noodles":
            rec["toppings"] = [f + name for name, _ in foods.TOPPINGS]
        rec["placeholder"] = unlock == NOT_AVAILABLE
        out.append(rec)
    return {"foods": out}


# ---------- themes ----------

THEME_ROOT = "Sprites/Themes/"
# id, title, unlock, price, picture folder (Default = placeholder pictures), shelf, sync bar
THEME_LIST = [
    ("Default", "Cosy Room", FREE, 0, "Default", True, True),
    ("Winter", "Snowy Room", ROOM_REWARD, 0, "Winter", True, True),
    ("Spring", "Spring Garden", CURRENCY, 800, "Default", True, True),
    ("Beach", "Beach Day", ADS, 5, "Default", True, True),
    ("theme_waterpark", "Water Park", ROOM_REWARD, 0, "Default", False, True),
    ("Christmas_House", "Holiday House", EVENT_REWARD, 0, "Default", True, True),
    ("Christmas_Frozen", "Frozen Night", EVENT_ADS, 4, "Default", True, False),
    ("CommingSoon", "Coming Soon", NOT_AVAILABLE, 0, "Default", True, True),
]
OWN_PARTS = {"Winter": ("Background",)}


def theme_picture(folder, name):
    if name in OWN_PARTS.get(folder, ()):
        return THEME_ROOT + folder + "/" + name
    return THEME_ROOT + "Default/" + name


def theme_item_data():
    items = []
    for i, (id_, title, unlock, price, folder, shelf, sync) in enumerate(THEME_LIST):
        rec = shop_item(id_, i, THEME, title, unlock, price, THEME_ROOT + "Previews/" + id_, THEME_ROOT + "Previews/" + id_ + "_Locked")
        rec.update({
            "gamePlayObject": {"basketSprite": theme_picture(folder, "Basket"), "feetSprite": theme_picture(folder, "Feet"),
                               "effectSprite": theme_picture(folder, "Effect")},
            "themeBackgroundTemplate": theme_picture(folder, "Background"),
            "isOnListShelf": shelf, "isOnSyncBarImage": sync})
        items.append(rec)
    return {"listItems": items}


def theme_list():
    """Which pictures each theme has of its own; a placeholder theme shows the Default pictures."""
    out = []
    for id_, _, unlock, _, folder, _, _ in THEME_LIST:
        own = list(OWN_PARTS.get(folder, ())) if folder != "Default" or id_ == "Default" else []
        if id_ == "Default":
            own = ["Background", "Shelf", "SyncBar", "Floor", "Basket", "Feet", "Effect"]
        out.append({"id": id_, "ownPictures": own, "placeholder": not own and unlock != NOT_AVAILABLE})
    return {"themes": out}


# ComponentIdImage and ComponentIdText values
ICONS = [(0, "Sprites/UI/Icons/Settings"), (1, "Sprites/UI/Icons/Songs"), (2, "Sprites/UI/Icons/Star"),
         (3, "Sprites/UI/Icons/Shop"), (4, "Sprites/UI/Icons/Gift"), (5, "Sprites/UI/Icons/Tower"),
         (6, "Sprites/UI/Icons/Heart"), (7, "Sprites/UI/Icons/Pause"), (8, "Sprites/UI/ButtonBack")]
TEXTS = [(1, False), (2, False), (3, True), (4, True), (5, True), (6, False), (7, True), (8, False), (9, True), (10, True)]


def theme_data_asset():
    defaults = [{"type": "ThemeComponentImage", "image": img, "id": i} for i, img in ICONS]
    defaults += [{"type": "ThemeComponentText", "id": i, "isOutLined": outlined,
                  "textColor": colour(P.CREAM if outlined else P.INK), "outlinedColor": colour(P.OUTLINE)} for i, outlined in TEXTS]
    defaults.append({"type": "ThemeComponentTextAll", "isOutLined": True, "textColorChangeToAll": colour(P.CREAM),
                     "outlinedColorChangeToAll": colour(P.OUTLINE)})
    winter = [{"type": "ThemeComponentTextAll", "isOutLined": True, "textColorChangeToAll": colour("#ffffff"),
               "outlinedColorChangeToAll": colour("#3a4a6a")}]
    return {"themeDataAssetDefault": defaults, "listThemeDataAsset": {"Winter": winter}, "outlineColorDefault": colour(P.OUTLINE)}


def write_all(write_json):
    texts = []
    texts.append(write_json("Data/CharacterData", character_data()))
    texts.append(write_json("Data/FoodItemData", food_item_data()))
    texts.append(write_json("Data/ThemeItemData", theme_item_data()))
    texts.append(write_json("Data/ThemeDataAsset", theme_data_asset()))
    texts.append(write_json("Sprites/Food/Foods", food_bodies()))
    texts.append(write_json("Sprites/Themes/Themes", theme_list()))
    return texts
