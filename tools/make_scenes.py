#!/usr/bin/env python3
"""Writes Busbot's content scenes: "PlayerSelection", "LevelSelection" and "GamePlay".

    python3 tools/make_scenes.py            # writes assets/scenes/<Scene>.json
    python3 tools/make_scenes.py --out DIR  # writes them into DIR instead

The files are generated, never edited by hand: change this script and run it again. The
tests check that the committed files are exactly what the script writes.

The gameplay scene is one small city of two districts, Harbourview in the north and
Greenfield in the south, on both banks of a river with two bridges. Its eighteen levels are
listed in LEVEL_LIST below (1-6 school line, 7-12 office line, 13-18 passenger line); each names
the places it serves, from PLACES, in the order the bus serves them.
"""
import argparse
import os
import sys

import scenekit
from scenekit import Scene, comp, call, show, offset, box_between

# ---------------------------------------------------------------- look of the screens

ORANGE = [0.95, 0.55, 0.1, 1]
GREEN = [0.2, 0.7, 0.3, 1]
RED = [0.8, 0.2, 0.15, 1]
GREY = [0.35, 0.38, 0.42, 1]
PANEL = [0.15, 0.2, 0.3, 1]
SHADE = [0, 0, 0, 0.6]
WHITE = [1, 1, 1, 1]
GOLD = [1, 0.8, 0.1, 1]
LINE_COLOURS = {"office": [0.2, 0.45, 0.85, 1], "school": [0.98, 0.78, 0.1, 1], "passenger": [0.85, 0.25, 0.3, 1]}

# Scene layers: the bus and robot (and their cameras' targets), and the buildings that block
# the follow cameras' line of sight.
LAYER_VEHICLES = 8
LAYER_BUILDINGS = 9
BUILDING_MASK = 1 << LAYER_BUILDINGS


def text(scene, id_, parent, pos, size, words, font=28, color=WHITE, name=None, active=True):
    return scene.add(id_, name, parent, pos, active=active,
                     components=[comp("Text", size=size, text=words, fontSize=font, color=color)])


def image(scene, id_, parent, pos, size, sprite, color=WHITE, name=None, active=True, shown=True, fill=None):
    fields = dict(size=size, sprite=sprite, color=color)
    if fill is not None:
        fields["fillAmount"] = fill
    return scene.add(id_, name, parent, pos, active=active, components=[comp("Image", enabled=shown, **fields)])


def button(scene, id_, name, parent, pos, size, label, calls=(), font=28, color=ORANGE, active=True, extra=()):
    """An image with a button on it and a label; `extra` adds components (a line button's binding)."""
    scene.add(id_, name, parent, pos, active=active, components=[
        comp("Image", size=size, sprite="button", color=color), comp("Button", size=size, onClick=list(calls)), *extra])
    if label:
        text(scene, id_ + "-label", id_, [0, 0, 0], size, label, font, name=name + "Label")
    return id_


def panel(scene, id_, name, parent, size, color=PANEL, pos=(640, 360, 0), active=True):
    """A dialogue panel over a dark shade; the shade object (id_) shows and hides the whole panel.
    Returns the id of the panel's box, where its contents go."""
    scene.add(id_, name, parent, [640, 360, 0], active=active,
              components=[comp("Image", size=[1280, 720], sprite="shade", color=SHADE)])
    image(scene, id_ + "-box", id_, [pos[0] - 640, pos[1] - 360, 0], size, "panel", color, name=name + "Box")
    return id_ + "-box"


def loading_panel(scene, parent, active=False):
    """The loading panel with its bar; returns (panel id, bar id)."""
    scene.add("loading", "LoadingScreen", parent, [640, 360, 0], active=active,
              components=[comp("Image", size=[1280, 720], sprite="loading_background", color=[0.08, 0.12, 0.2, 1])])
    text(scene, "loading-text", "loading", [0, 60, 0], [600, 60], "LOADING...", 40, name="LoadingText")
    scene.add("loading-bar", "LoadingBar", "loading", [0, -40, 0],
              components=[comp("Image", size=[640, 32], sprite="bar_background", color=GREY),
                          comp("Slider", size=[640, 32], minValue=0, maxValue=1, interactable=False)])
    return "loading", "loading-bar"


# ---------------------------------------------------------------- the buses and the bus lines

LINES = ("office", "school", "passenger")                # entry i is bus line i + 1
LINE_INDEX = {line: i for i, line in enumerate(LINES)}   # index in GameController.Players
LINE_LEVELS = {"school": range(1, 7), "office": range(7, 13), "passenger": range(13, 19)}
LINE_TITLES = {"office": "OFFICE LINE", "school": "SCHOOL LINE", "passenger": "PASSENGER LINE"}
RIDERS = {"office": "employees", "school": "students", "passenger": "passengers"}

BUSES = {
    "office": dict(name="City Office Bus", model="OfficeBus", speed=75, handling=55, acceleration=60, required=3,
                   info="Win two levels to unlock the office bus.",
                   caption="CITY OFFICE BUS\nTakes employees to work and home again"),
    "school": dict(name="Yellow School Bus", model="SchoolBus", speed=60, handling=70, acceleration=65, required=1,
                   info="", caption="YELLOW SCHOOL BUS\nBrings the students to school on time"),
    "passenger": dict(name="Metro Passenger Bus", model="PassengerBus", speed=85, handling=50, acceleration=70,
                      required=5, info="Win four levels to unlock the passenger bus.",
                      caption="METRO PASSENGER BUS\nCarries passengers all over the city"),
}


def vehicle_setup(line):
    """The raycast vehicle's handling, after the bus's ratings on the selection screen."""
    bus = BUSES[line]
    return dict(topSpeed=6 + bus["speed"] / 10, acceleration=1.5 + bus["acceleration"] / 25,
                maxSteerAngle=25 + bus["handling"] / 5, wheelbase=6.4, track=2.2)


DRIVERS = {"school": "Driver Rosa", "office": "Driver Sam", "passenger": "Driver Kofi"}


def bus_model(scene, id_, parent, model, pos, yaw=0, active=True, rotator=None):
    """The bus's look as solid volumes on a kinematic body: body, window band, two axles."""
    components = [comp("Rigidbody", mass=8000, useGravity=False, isKinematic=True)]
    if rotator:
        components.append(comp("ObjectRotator", RotateAxis="Y", RotarSpeed=rotator))
    scene.add(id_, model, parent, pos, [0, yaw, 0], active=active, components=components)
    scene.add(id_ + "-body", model + "Body", id_, [0, 0, 0], components=[comp("BoxCollider", size=[2.5, 2.6, 10.5])])
    scene.add(id_ + "-windows", "Windows", id_, [0, 0.55, 0.2], components=[comp("BoxCollider", size=[2.56, 0.8, 9.2])])
    for k, z in enumerate((3.2, -3.2)):
        scene.add(f"{id_}-axle{k}", "Wheels", id_, [0, -1.35, z],
                  components=[comp("CapsuleCollider", radius=0.5, height=2.7, direction=0)])
    return id_


# ---------------------------------------------------------------- PlayerSelection

def player_selection():
    s = Scene("PlayerSelection")
    s.add("camera", "Main Camera", None, [0, 2.6, -16], [2, 0, 0], components=[comp("Camera", fieldOfView=50)])
    s.add("showroom", "Showroom", None, [0, -0.5, 0], components=[comp("BoxCollider", size=[40, 1, 40])])
    s.add("backdrop", "Backdrop", None, [0, 6, 14], components=[comp("BoxCollider", size=[40, 14, 1])])
    s.add("turntable", "Turntable", None, [0, 0.15, 0], components=[comp("BoxCollider", size=[13, 0.3, 13])])
    s.add("canvas", "Canvas")
    image(s, "background", "canvas", [640, 360, 0], [1280, 720], "garage_background", [0.1, 0.14, 0.22, 0.35],
          name="Background")
    text(s, "title", "canvas", [640, 670, 0], [900, 70], "CHOOSE YOUR BUS", 52, GOLD, name="Title")

    displays = []
    for line in LINES:
        bus = BUSES[line]
        did = f"{line}-display"
        s.add(did, bus["model"] + "Display", None, active=(line == "school"))
        bus_model(s, f"{line}-model", did, bus["model"], [0, 1.9, 0], yaw=-30, rotator=20)
        text(s, f"{line}-caption", did, [640, 590, 0], [900, 80], bus["caption"], 30, name=bus["model"] + "Caption")
        displays.append(did)

    bars = {}
    for k, (key, label) in enumerate((("Speed", "SPEED"), ("Handling", "HANDLING"), ("Acceleration", "ACCELERATION"))):
        y = 200 - 42 * k
        text(s, f"bar-{key}-label", "canvas", [330, y, 0], [240, 36], label, 24, name=f"{key}Label")
        image(s, f"bar-{key}-back", "canvas", [640, y, 0], [380, 26], "bar_background", GREY, name=f"{key}BarBack")
        image(s, f"bar-{key}", f"bar-{key}-back", [0, 0, 0], [380, 26], "bar_fill", GREEN, name=f"{key}Bar")
        bars[key] = f"bar-{key}"
    text(s, "info", "canvas", [600, 50, 0], [700, 44], "", 26, GOLD, name="InfoText")

    sel = "selection"
    button(s, "prev", "PrevButton", "canvas", [110, 400, 0], [110, 110], "<", [call(sel, "PlayerSelection", "Previous")],
           56)
    button(s, "next", "NextButton", "canvas", [1170, 400, 0], [110, 110], ">", [call(sel, "PlayerSelection", "Next")], 56)
    button(s, "play", "PlayButton", "canvas", [1080, 90, 0], [260, 90], "PLAY", [call(sel, "PlayerSelection", "PlayLevel")],
           44, GREEN)
    button(s, "back", "BackButton", "canvas", [100, 670, 0], [160, 60], "BACK", [call(sel, "PlayerSelection", "BackBtn")], 28)
    loading, bar = loading_panel(s, "canvas")

    players = []
    for line, did in zip(LINES, displays):
        bus = BUSES[line]
        players.append(dict(Name=bus["name"], Info=bus["info"], PlayerObject=did, Speed=bus["speed"],
                            Handling=bus["handling"], Acceleration=bus["acceleration"], LevelRequired=bus["required"]))
    s.add(sel, "PlayerSelection", components=[
        comp("PlayerSelection", PreviousScene="MainMenu", NextScene="LevelSelection",
             Selection_UI=dict(LoadingScreen=loading, FillBar=bar, Speed_Bar=bars["Speed"],
                               Handling_Bar=bars["Handling"], Acceleration_Bar=bars["Acceleration"],
                               InfoText="info", PlayBtn="play", NextBtn="next", PrevBtn="prev"),
             Players=players, current=LINE_INDEX["school"]),
        comp("PlayerSelect"),
        comp("Busselection"),
    ])
    return s


# ---------------------------------------------------------------- LevelSelection

LEVEL_SCREENS = {"school": "LevelSelection", "office": "Emplyoesslevel", "passenger": "Passengerslevel"}
# Which panel of Levelsactive shows which line: the office line shows levelselect2.
PANEL_SLOT = {"school": "levelselect1", "office": "levelselect2", "passenger": "levelselect3"}
BANNER_SLOT = {"office": "p1controls", "school": "p2controls", "passenger": "p3controls"}


def level_selection():
    s = Scene("LevelSelection")
    s.add("canvas", "Canvas")
    image(s, "background", "canvas", [640, 360, 0], [1280, 720], "levels_background", [0.1, 0.16, 0.26, 1],
          name="Background")
    text(s, "title", "canvas", [640, 670, 0], [900, 70], "CHOOSE A LEVEL", 52, GOLD, name="Title")
    loading, bar = loading_panel(s, "canvas")

    banners = {}
    for line in LINES:
        bid = f"{line}-banner"
        image(s, bid, "canvas", [640, 590, 0], [900, 70], "banner", LINE_COLOURS[line],
              name=LINE_TITLES[line].title().replace(" ", "") + "Banner")
        image(s, bid + "-driver", bid, [-400, 0, 0], [64, 64], f"driver_{line}", name="DriverPortrait")
        text(s, bid + "-text", bid, [40, 0, 0], [760, 60], f"{LINE_TITLES[line]}  -  {DRIVERS[line]}", 34,
             name="BannerText")
        banners[line] = bid

    panels = {}
    for line in LINES:
        pid = f"{line}-levels"
        screen = LEVEL_SCREENS[line]
        s.add(pid, LINE_TITLES[line].title().replace(" ", "") + "Levels", "canvas", active=False)
        buttons, badges = [], []
        for k, n in enumerate(LINE_LEVELS[line]):
            level = LEVELS[n]
            x = 340 + 300 * (k % 3)
            y = 440 - 190 * (k // 3)
            bid = f"level{n}"
            button(s, bid, f"Level{n}Button", pid, [x, y, 0], [260, 160], None,
                   [call(pid, screen, "PlayLevel", n)], color=LINE_COLOURS[line])
            text(s, bid + "-number", bid, [0, 28, 0], [240, 70], str(k + 1), 60, name="LevelNumber")
            text(s, bid + "-name", bid, [0, -30, 0], [240, 40], level.title, 22, name="LevelName")
            if line == "school":
                badges.append(image(s, bid + "-lock", bid, [0, 0, 0], [260, 160], "lock_badge", [0, 0, 0, 0.7],
                                    name="LockBadge"))
            buttons.append(bid)
        button(s, pid + "-back", "BackButton", pid, [100, 670, 0], [160, 60], "BACK", [call(pid, screen, "BackBtn")])
        fields = dict(PreviousScene="PlayerSelection", NextScene="GamePlay", Locked=True, PlayableLevels=6,
                      LoadingScreen=loading, FillBar=bar, LevelButtons=buttons)
        if line == "school":
            fields = dict(Lockimgs=badges, **fields)
        s.add_component(pid, comp(screen, **fields))
        panels[line] = pid

    box = panel(s, "welcome", "DialogueBox", "canvas", [760, 300], pos=(640, 330))
    text(s, "welcome-text", box, [0, 40, 0], [680, 160],
         "Every bus line has six levels. Win a level to open the next one: the further you get, "
         "the more buses and levels you can play.", 28, name="DialogueText")
    button(s, "welcome-skip", "SkipButton", box, [0, -100, 0], [200, 64], "SKIP",
           [call("screens", "LevelselectonPlayer", "skip")])

    s.add("screens", "LevelScreens", components=[
        comp("Levelsactive", **{PANEL_SLOT[line]: panels[line] for line in LINES}),
        comp("LevelselectonPlayer", DialougeBox="welcome", **{BANNER_SLOT[line]: banners[line] for line in LINES}),
    ])
    return s


# ---------------------------------------------------------------- the city

ROAD_HALF = 6.0            # roads are 12 m wide, one lane each way
LANE = 3.0                 # lane centre from the road's centre line
CURB = 6.0
PAVEMENT = 6.0             # from the curb to the building line
KERB_HEIGHT = 0.15
RIVER_HALF = 14.0
WORLD_X = 80.0
WORLD_Z = 150.0
AVENUES = (-50.0, 0.0, 50.0)       # north-south roads
STREETS = (30.0, 80.0, 130.0)      # east-west roads of the north district; mirrored in the south
BRIDGES = (-50.0, 50.0)
BUS_HEIGHT = 1.8                   # the bus's origin above the road when it stands on its wheels


def road(axis, at):
    """A road: ("street", z) runs east-west, ("avenue", x) runs north-south."""
    return (axis, float(at))


def on_road(rd, along):
    """The point of the road's centre line at `along` (x for a street, z for an avenue)."""
    axis, at = rd
    return (along, at) if axis == "street" else (at, along)


class Place:
    """A place the bus serves: a bus stop or a building's bay, on the right-hand side of a road.

    `yaw` is the heading of a bus that serves it (0 north, 90 east, 180 south, 270 west), `along`
    where along the road. `kind` is "stop" (a shelter on the pavement) or a building.
    """

    def __init__(self, key, name, rd, yaw, along, kind="stop"):
        self.key, self.name, self.road, self.yaw, self.along, self.kind = key, name, rd, yaw, along, kind
        self.centre = on_road(rd, along)

    def at(self, across, ahead=0.0):
        return offset(self.centre, self.yaw, across, ahead)

    def zone_centre(self):
        return self.at(LANE)

    def rider_spots(self, n):
        """Where the waiting riders stand: on the pavement by the bus door, facing the road."""
        spots = []
        for k in range(n):
            row, col = divmod(k, 4)
            spots.append(self.at(CURB + 2.0 + 1.2 * row, 2.5 + 1.3 * (col - 1.5)))
        return spots

    def final_point(self):
        """Where alighting riders go: into the building, or on along the pavement from a stop."""
        if self.kind == "stop":
            return self.at(CURB + 3.5, -12.0)
        return self.at(CURB + PAVEMENT - 0.4)

    @property
    def is_building(self):
        return self.kind != "stop"


def street(z):
    return road("street", z)


def avenue(x):
    return road("avenue", x)


PLACES = {p.key: p for p in (
    # Harbourview, north of the river
    Place("market-st", "Market Street", avenue(0), 180, 95),
    Place("maple-st", "Maple Street", street(80), 90, 25),
    Place("harbour-rd", "Harbour Road", street(30), 270, -25),
    Place("quay-st", "Quay Street", avenue(-50), 180, 60),
    Place("lighthouse-ln", "Lighthouse Lane", avenue(50), 0, 100),
    Place("riverside-n", "Riverside Park", street(30), 90, 25),
    Place("hv-school", "Harbourview School", avenue(0), 180, 55, "school"),
    Place("harbour-offices", "Harbour Offices", avenue(0), 0, 55, "office"),
    Place("market-hall", "Market Hall", street(80), 270, -25, "mall"),
    Place("station", "Central Station", street(130), 90, 25, "station"),
    # Greenfield, south of the river
    Place("oak-ave", "Oak Avenue", avenue(-50), 0, -100),
    Place("mill-st", "Mill Street", street(-30), 90, 25),
    Place("elm-rd", "Elm Road", avenue(50), 180, -105),
    Place("riverside-s", "Riverside Walk", street(-30), 270, -25),
    Place("gf-school", "Greenfield School", avenue(0), 0, -55, "school"),
    Place("tech-park", "Tech Park", avenue(0), 180, -55, "office"),
    Place("hospital", "Greenfield Hospital", street(-80), 90, 25, "hospital"),
    Place("homes", "Greenfield Homes", street(-130), 270, -25, "homes"),
)}

# Buildings: (name, x0, x1, z0, z1, height). Faces that look onto a road stand 12 m from the
# road's centre line (6 m of road, 6 m of pavement); the served buildings have their doors there.
BUILDINGS = [
    # Harbourview inner blocks
    ("Harbourview School", -36, -12, 44, 66, 9),
    ("School Gym", -38, -30, 68, 68.5, 0),
    ("Harbour Offices", 12, 30, 44, 66, 24),
    ("Cafe", 32, 38, 44, 52, 4),
    ("Kiosk", 32, 38, 58, 66, 3.5),
    ("Market Hall", -38, -12, 92, 112, 8),
    ("Apartments", -38, -22, 114, 118, 14),
    ("Central Station", 12, 38, 98, 118, 10),
    ("Station Shops", 14, 30, 92, 95, 4),
    # Greenfield inner blocks
    ("Tech Park", -38, -12, -66, -44, 20),
    ("Greenfield School", 12, 36, -66, -44, 9),
    ("Apartments", -38, -12, -100, -92, 12),
    ("House", -38, -30, -118, -108, 5),
    ("House", -28, -20, -118, -108, 6),
    ("House", -18, -12, -118, -108, 5),
    ("Greenfield Hospital", 12, 38, -110, -92, 12),
    ("Clinic", 14, 30, -122, -114, 5),
]
BUILDINGS = [b for b in BUILDINGS if b[5] > 0]


def edge_buildings():
    """Rows of houses and flats along the city's edges, behind the outer pavements."""
    out = []
    heights = (7, 12, 9, 16, 6, 10, 14, 8)
    k = 0
    for sign in (1, -1):
        # east and west edges, from the river bank to the wall
        for x0, x1 in ((62, 78), (-78, -62)):
            z = RIVER_HALF + 4
            while z + 12 <= WORLD_Z - 2:
                if not (x0 > 0 and sign > 0 and z < 46):   # the bus depot's yard by the east bridge
                    z0, z1 = sorted((sign * z, sign * (z + 12)))
                    out.append(("Flats" if heights[k % 8] > 9 else "House", x0, x1, z0, z1, heights[k % 8]))
                k += 1
                z += 16
        # the far edge behind the outermost street
        for x in range(-50, 51, 20):
            z0, z1 = sorted((sign * 142, sign * 148))
            out.append(("Flats", x - 8, x + 8, z0, z1, heights[k % 8]))
            k += 1
    return out


TREES = [(-35, 19), (-12, 18), (8, 19), (38, 18), (-38, -19), (-8, -18), (12, -19), (35, -18)]


def city_blocks(sign):
    """The raised blocks of one district (sign 1 north, -1 south): (name, x0, x1, z0, z1)."""
    inner_x = [(-44, -6), (6, 44)]
    inner_z = [(36, 74), (86, 124)]
    blocks = [("Pavement", -WORLD_X, -56, RIVER_HALF, WORLD_Z), ("Pavement", 56, WORLD_X, RIVER_HALF, WORLD_Z),
              ("Pavement", -56, 56, 136, WORLD_Z), ("Park", -44, 44, RIVER_HALF, 24)]
    blocks += [("Pavement", x0, x1, z0, z1) for x0, x1 in inner_x for z0, z1 in inner_z]
    return [(name, x0, x1, *sorted((sign * z0, sign * z1))) for name, x0, x1, z0, z1 in blocks]


def city(s):
    s.add("city", "City")
    for sign in (1, -1):
        key = "n" if sign > 0 else "s"
        c, size = box_between(-WORLD_X, WORLD_X, -6, 0, sign * RIVER_HALF, sign * WORLD_Z)
        s.add(f"ground-{key}", "Road", "city", c, components=[comp("BoxCollider", size=size)])
        for k, (name, x0, x1, z0, z1) in enumerate(city_blocks(sign)):
            c, size = box_between(x0, x1, 0, KERB_HEIGHT, z0, z1)
            s.add(f"block-{key}{k}", name, "city", c, components=[comp("BoxCollider", size=size)])
    for k, (name, x0, x1, z0, z1, h) in enumerate(BUILDINGS + edge_buildings()):
        c, size = box_between(x0, x1, KERB_HEIGHT, KERB_HEIGHT + h, z0, z1)
        s.add(f"building{k}", name, "city", c, layer=LAYER_BUILDINGS, components=[comp("BoxCollider", size=size)])
    for k, (x, z) in enumerate(TREES):
        s.add(f"tree{k}", "Tree", "city", [x, KERB_HEIGHT + 2.5, z],
              components=[comp("CapsuleCollider", radius=0.7, height=5)])
    for k, bx in enumerate(BRIDGES):
        c, size = box_between(bx - ROAD_HALF - 0.5, bx + ROAD_HALF + 0.5, -1, 0, -RIVER_HALF, RIVER_HALF)
        s.add(f"bridge{k}", "Bridge", "city", c, components=[comp("BoxCollider", size=size)])
        for side in (-1, 1):
            x = bx + side * (ROAD_HALF + 0.25)
            c, size = box_between(x - 0.25, x + 0.25, 0, 1.1, -RIVER_HALF, RIVER_HALF)
            s.add(f"bridge{k}-rail{(side + 1) // 2}", "Railing", "city", c, components=[comp("BoxCollider", size=size)])
    # The river: a robot that falls in is lost at once; a bus that drives in sinks into the depths.
    c, size = box_between(-WORLD_X, WORLD_X, -8, -7, -RIVER_HALF, RIVER_HALF)
    s.add("riverbed", "Riverbed", "city", c, components=[comp("BoxCollider", size=size)])
    c, size = box_between(-WORLD_X, WORLD_X, -3.2, -1.6, -RIVER_HALF, RIVER_HALF)
    s.add("river", "River", "city", c, components=[comp("BoxCollider", isTrigger=True, size=size), comp("RobotInWater")])
    c, size = box_between(-WORLD_X, WORLD_X, -7, -3.2, -RIVER_HALF, RIVER_HALF)
    s.add("river-depths", "RiverDepths", "city", c,
          components=[comp("BoxCollider", isTrigger=True, size=size), comp("Gameover")])
    walls = ((-WORLD_X - 1, -WORLD_X, -WORLD_Z, WORLD_Z), (WORLD_X, WORLD_X + 1, -WORLD_Z, WORLD_Z),
             (-WORLD_X, WORLD_X, -WORLD_Z - 1, -WORLD_Z), (-WORLD_X, WORLD_X, WORLD_Z, WORLD_Z + 1))
    for k, (x0, x1, z0, z1) in enumerate(walls):
        c, size = box_between(x0, x1, -8, 4, z0, z1)
        s.add(f"wall{k}", "CityWall", "city", c, layer=LAYER_BUILDINGS, components=[comp("BoxCollider", size=size)])
    # Bus stop shelters and signs, and the doors of the served buildings: a rider who walks into
    # a door goes in (the door is a body that never moves, so that it meets the walking riders).
    for key, p in PLACES.items():
        if p.kind == "stop":
            x, z = p.at(CURB + 4.8)
            s.add(f"shelter-{key}", "BusShelter", "city", [x, KERB_HEIGHT + 1.3, z], [0, p.yaw, 0],
                  components=[comp("BoxCollider", size=[1.2, 2.6, 5])])
            x, z = p.at(CURB + 1.0, -9.0)
            s.add(f"sign-{key}", "BusStopSign", "city", [x, KERB_HEIGHT + 1.4, z],
                  components=[comp("BoxCollider", size=[0.15, 2.8, 0.15])])
        else:
            x, z = p.at(CURB + PAVEMENT - 0.25)
            s.add(f"door-{key}", "Entrance", "city", [x, KERB_HEIGHT + 1.2, z], [0, p.yaw, 0], components=[
                comp("BoxCollider", size=[0.5, 2.4, 2.4]),
                comp("Rigidbody", mass=1000, useGravity=False, constraints=126),
                comp("PasengerCollision"),
            ])


# ---------------------------------------------------------------- levels

class Task:
    def __init__(self, kind, place, riders=0, text=None):
        self.kind, self.place, self.riders, self.text = kind, PLACES[place] if place else None, riders, text


def pick(place, riders, text=None):
    return Task("pick", place, riders, text)


def drop(place, riders, text=None):
    return Task("drop", place, riders, text)


def home(place, text=None):
    """The riders just dropped must walk into the goal zone at the place's door."""
    return Task("home", place, 0, text)


def tutorial(text):
    return Task("tutorial", None, 0, text)


class Level:
    def __init__(self, number, line, title, spawn, tasks, time=None, roadworks=None):
        self.number, self.line, self.title, self.tasks, self.time = number, line, title, tasks, time
        self.spawn = spawn          # (road, heading, along)
        self.roadworks = roadworks  # (road, along): a closed road with a pit behind barriers


def spawn(rd, yaw, along):
    return (rd, yaw, along)


LEVEL_LIST = [
    # School line
    Level(1, "school", "First Day", spawn(street(130), 90, -35), [
        tutorial("Read the driving tips and tap OK on each one."),
        pick("market-st", 3),
        drop("hv-school", 3),
    ], time=(2, 30)),
    Level(2, "school", "Home Time", spawn(avenue(-50), 0, 30), [
        pick("hv-school", 3, "School is out! Pick the students up at the Harbourview School gate."),
        drop("lighthouse-ln", 3),
    ]),
    Level(3, "school", "Two Towns", spawn(street(80), 90, -40), [
        pick("maple-st", 2),
        pick("mill-st", 2, "Cross the river to Greenfield and pick two more students up at the Mill Street stop."),
        drop("gf-school", 2, "Take the two Harbourview students to Greenfield School."),
        drop("hv-school", 2, "Now back over the river: the Greenfield students go to Harbourview School."),
    ], time=(5, 0)),
    Level(4, "school", "Roadworks", spawn(avenue(0), 180, 120), [
        pick("hv-school", 2),
        pick("gf-school", 3),
        drop("oak-ave", 2),
        drop("riverside-s", 3),
    ], roadworks=(street(-80), -25)),
    Level(5, "school", "Double Run", spawn(avenue(-50), 180, 90), [
        pick("quay-st", 4),
        drop("hv-school", 4),
        pick("harbour-rd", 3, "One more group is waiting at the Harbour Road stop."),
        drop("hv-school", 3, "Back to Harbourview School before the bell rings!"),
    ], time=(4, 0)),
    Level(6, "school", "Last Bell", spawn(avenue(50), 180, -40), [
        pick("gf-school", 5),
        drop("oak-ave", 4),
        drop("homes", 1, "Take the last student home to Greenfield Homes."),
        home("homes", "Wait until the student is safely inside."),
    ]),
    # Office line
    Level(7, "office", "Morning Shift", spawn(street(-30), 90, -40), [
        pick("mill-st", 3),
        drop("tech-park", 3),
    ], time=(2, 0)),
    Level(8, "office", "Clocking Off", spawn(avenue(0), 0, 30), [
        pick("harbour-offices", 4, "Work is over: pick the employees up at Harbour Offices."),
        drop("quay-st", 4),
    ]),
    Level(9, "office", "Commuters", spawn(avenue(50), 0, 60), [
        pick("lighthouse-ln", 2),
        pick("elm-rd", 3, "Cross the river and pick three employees up at the Elm Road stop."),
        drop("tech-park", 2, "The two Harbourview employees work at Tech Park."),
        drop("harbour-offices", 3, "Take the Greenfield employees over the river to Harbour Offices."),
    ], time=(5, 30)),
    Level(10, "office", "Detour", spawn(avenue(-50), 0, -120), [
        pick("tech-park", 3),
        pick("harbour-offices", 2),
        drop("maple-st", 3),
        drop("market-st", 2),
    ], roadworks=(street(130), -25)),
    Level(11, "office", "Rush Hour", spawn(avenue(50), 180, -40), [
        pick("elm-rd", 4),
        drop("tech-park", 4),
        pick("oak-ave", 3, "More employees are late: pick them up at the Oak Avenue stop."),
        drop("tech-park", 3, "Get them to Tech Park in time for the meeting!"),
    ], time=(4, 30)),
    Level(12, "office", "Night Shift", spawn(street(30), 90, -40), [
        pick("harbour-offices", 5),
        drop("riverside-s", 4),
        drop("homes", 1, "Take the last employee home to Greenfield Homes."),
        home("homes", "Wait until the employee is safely inside."),
    ]),
    # Passenger line
    Level(13, "passenger", "City Hopper", spawn(avenue(50), 0, 70), [
        pick("lighthouse-ln", 3),
        drop("station", 3),
    ], time=(2, 0)),
    Level(14, "passenger", "Stop to Stop", spawn(street(130), 90, -40), [
        pick("station", 4, "Passengers are waiting at Central Station."),
        drop("elm-rd", 4),
    ]),
    Level(15, "passenger", "Cross Town", spawn(street(-30), 270, 20), [
        pick("riverside-s", 3),
        pick("riverside-n", 2, "Cross the river and pick two passengers up at the Riverside Park stop."),
        drop("market-hall", 3, "The three Greenfield passengers are going shopping at Market Hall."),
        drop("hospital", 2, "Take the last two passengers back over the river to Greenfield Hospital."),
    ], time=(6, 0)),
    Level(16, "passenger", "Return Trip", spawn(avenue(0), 180, 120), [
        pick("market-hall", 3),
        pick("hospital", 2),
        drop("mill-st", 3),
        drop("elm-rd", 2),
    ], roadworks=(avenue(50), -60)),
    Level(17, "passenger", "Busy Day", spawn(street(80), 90, -45), [
        pick("maple-st", 4),
        drop("market-hall", 4),
        pick("quay-st", 3, "Three more shoppers are waiting at the Quay Street stop."),
        drop("market-hall", 3, "Market Hall closes soon: hurry!"),
    ], time=(3, 30)),
    Level(18, "passenger", "Last Stop", spawn(street(130), 90, -40), [
        pick("station", 5),
        drop("mill-st", 4),
        drop("homes", 1, "Take the last passenger home to Greenfield Homes."),
        home("homes", "Wait until the passenger is safely inside."),
    ]),
]
LEVELS = {l.number: l for l in LEVEL_LIST}

MAX_ABOARD = 5          # the bus and the robot have five seats each
TEMPLATES_PER_LINE = 8  # rider templates of each line


def check_levels():
    """The limits the transport component relies on (see the level records' rules)."""
    assert sorted(LEVELS) == list(range(1, 19)), "levels 1 to 18, each once"
    for level in LEVEL_LIST:
        assert level.number in LINE_LEVELS[level.line], f"level {level.number} is not a {level.line} level"
        aboard = picked = 0
        for t in level.tasks:
            if t.kind == "pick":
                assert t.riders >= 1
                aboard += t.riders
                picked += t.riders
                assert aboard <= MAX_ABOARD, f"level {level.number}: {aboard} riders aboard"
            elif t.kind == "drop":
                assert 1 <= t.riders <= aboard, f"level {level.number}: dropping {t.riders} of {aboard}"
                aboard -= t.riders
            elif t.kind == "home":
                assert t.place.is_building
        assert aboard == 0, f"level {level.number} ends with riders aboard"
        assert picked <= TEMPLATES_PER_LINE, f"level {level.number} needs {picked} rider templates"
        if level.time:
            minutes, seconds = level.time
            assert 0 <= minutes <= 60 and 0 <= seconds <= 60


def instruction(level, task):
    if task.text:
        return task.text
    who = RIDERS[level.line]
    p = task.place
    if task.kind == "pick":
        where = f"the {p.name} bus stop" if p.kind == "stop" else p.name
        return f"Drive to {where} and park inside the bay: {task.riders} {who} are waiting."
    if task.kind == "drop":
        where = f"the {p.name} bus stop" if p.kind == "stop" else p.name
        return f"Take {task.riders} {who} to {where} and park inside the bay to let them off."
    return task.text


def reward_bands(level):
    """Timed levels pay by the share of time left; untimed ones pay their one band."""
    if level.time:
        return [dict(MinTime=lo, MaxTime=hi, RewardInfo=[dict(RewardType="Coins", RewardAmount=coins),
                                                          dict(RewardType="Other", RewardAmount=stars)])
                for lo, hi, coins, stars in ((1, 33, 50, 1), (34, 66, 100, 2), (67, 100, 150, 3))]
    coins = 40 + 20 * len(level.tasks)
    return [dict(MinTime=1, MaxTime=100, RewardInfo=[dict(RewardType="Coins", RewardAmount=coins),
                                                      dict(RewardType="Other", RewardAmount=3)])]


ZONE_SIZE = [5.0, 4.0, 16.0]   # across, up, along: the bus (2.5 x 10.5) fits with some room
ZONE_Y = 1.5


def level_content(s, level):
    """The level's own objects under its root: spawn point, zones, rider and final points."""
    n = level.number
    root = f"l{n}"
    s.add(root, f"Level {n}", None, active=False)
    rd, yaw, along = level.spawn
    x, z = offset(on_road(rd, along), yaw, LANE, 0)
    spawn_id = s.add(f"{root}-spawn", "SpawnPoint", root, [x, BUS_HEIGHT, z], [0, yaw, 0])

    objectives, pickups, dropoffs = [], [], []
    for k, t in enumerate(level.tasks, start=1):
        tid = f"{root}-t{k}"
        if t.kind == "tutorial":
            objectives.append(dict(FinishPoint=None, Instruction=instruction(level, t)))
            continue
        p = t.place
        if t.kind == "home":
            x, z = p.final_point()
            s.add(tid, "GoalZone", root, [x, 1, z], [0, p.yaw, 0], components=[
                comp("BoxCollider", isTrigger=True, size=[4, 2, 5]),
                comp("Spawning", Obstacle=f"door-{p.key}"),
                comp("MiniMapItem", Icon="goal_icon", IconColor=GOLD),
            ])
            objectives.append(dict(FinishPoint=tid, Instruction=instruction(level, t)))
            continue
        x, z = p.zone_centre()
        pickup = t.kind == "pick"
        s.add(tid, ("Stop: " if pickup else "Destination: ") + p.name, root, [x, ZONE_Y, z], [0, p.yaw, 0],
              tag="startpoint" if pickup else "finishpoint", components=[
                  comp("BoxCollider", isTrigger=True, size=ZONE_SIZE),
                  comp("MiniMapItem", Icon="stop_icon" if pickup else "destination_icon",
                       IconColor=[1, 0.85, 0.1, 1] if pickup else [0.2, 0.8, 0.3, 1]),
              ])
        objectives.append(dict(FinishPoint=tid, Instruction=instruction(level, t)))
        if pickup:
            starts = []
            for j, (x, z) in enumerate(p.rider_spots(t.riders)):
                starts.append(s.add(f"{tid}-rider{j}", "RiderStart", root, [x, KERB_HEIGHT, z], [0, p.yaw - 90, 0]))
            pickups.append(dict(howMany=t.riders, startposition=starts))
        else:
            x, z = p.final_point()
            final = s.add(f"{tid}-final", "FinalPoint", root, [x, KERB_HEIGHT, z])
            dropoffs.append(dict(howMany=t.riders, finalPoition=final))

    items = []
    if level.roadworks:
        rd, along = level.roadworks
        yaw = 90 if rd[0] == "street" else 0
        for k, side in enumerate((-9, 9)):
            x, z = offset(on_road(rd, along), yaw, 0, side)
            point = s.add(f"{root}-barrier{k}", "BarrierPoint", root, [x, 0.6, z], [0, yaw, 0])
            items.append(dict(Item=f"barrier{k}", SpawnPoint=point))
        x, z = on_road(rd, along)
        s.add(f"{root}-pit", "Roadworks", root, [x, 0.5, z], [0, yaw, 0], components=[
            comp("BoxCollider", isTrigger=True, size=[11, 2, 14]), comp("Gameover")])

    record = dict(LevelObject=root, PrimaryPlayer=dict(PlayerIndex=LINE_INDEX[level.line], SpawnPoint=spawn_id),
                  EnableSecondarySpawns=False, SecondaryPlayers=[], Items=items, Objectives=objectives)
    if level.time:
        record.update(isTimeBased=True, Minutes=level.time[0], Seconds=level.time[1])
    else:
        record.update(isTimeBased=False, Minutes=0, Seconds=0)
    record.update(GiveReward=True, RewardLevels=reward_bands(level), spawnPoint=pickups, finishPoint=dropoffs)
    return record


def rider_templates(s):
    """Every line's riders: on their own they stand on the pavement; the bus clones them."""
    s.add("riders", "RiderTemplates", None, [0, -50, 0], active=False)
    names = {
        "school": ["Amy", "Ben", "Chloe", "Dev", "Ella", "Finn", "Grace", "Timmy"],
        "office": ["Anna", "Bruno", "Carla", "Dmitri", "Erin", "Farid", "Gwen", "Mr Lee"],
        "passenger": ["Abe", "Bea", "Cyrus", "Dora", "Eli", "Fay", "Gus", "Grandma Ada"],
    }
    kinds = {"school": "Student", "office": "Employee", "passenger": "Passenger"}
    lists = {}
    for line in ("school", "office", "passenger"):
        ids = []
        for k, who in enumerate(names[line]):
            rid = f"{line}-rider{k}"
            height = 1.4 if line == "school" else 1.75
            s.add(rid, f"{kinds[line]} {who}", "riders", [2 * k, 0, 4 * LINES.index(line)], tag="passenger", components=[
                comp("CapsuleCollider", center=[0, height / 2, 0], radius=0.3, height=height),
                comp("SphereCollider", isTrigger=True, center=[0, 0.9, 0], radius=0.45),
                comp("Rigidbody", mass=60, constraints=112),
                comp("NavMeshAgent", speed=2.5, acceleration=8, radius=0.35, height=height, stoppingDistance=0.1),
                comp("Animator", controller="rider", parameters=[dict(name="Walk", type="Int"), dict(name="Sit", type="Int")],
                     layers=[dict(name="Base", weight=1), dict(name="RobotSeat", weight=0)]),
                comp("passengermove"),
            ])
            ids.append(rid)
        lists[line] = ids
    return lists


def prop_templates(s):
    """Parked cars that level 1 places at random along its streets."""
    s.add("props", "PropTemplates", None, [0, -50, 0], active=False)
    cars = []
    for k, name in enumerate(("Red Car", "Blue Car", "Van")):
        length = 5.5 if name == "Van" else 4.4
        cars.append(s.add(f"car{k}", name, "props", [6 * k, 0, 0],
                          components=[comp("BoxCollider", center=[0, 0.8, 0], size=[2, 1.6, length])]))
    return cars


DEPOT = (70.0, 24.0)   # the bus depot's yard, by the east bridge in Harbourview


def vehicles(s, templates):
    """One bus per line with its robot, morph model, cameras and on-screen controls."""
    players, parts = [], {}
    for k, line in enumerate(LINES):
        model = BUSES[line]["model"]
        robot_name = model.replace("Bus", "Robot")
        bus, robot, morph = f"{line}-bus", f"{line}-robot", f"{line}-morph"
        buscam, robotcam = f"{line}-buscam", f"{line}-robotcam"
        controls, robot_controls = f"{line}-controls", f"{line}-robotcontrols"
        parts[line] = dict(bus=bus, robot=robot, morph=morph, buscam=buscam, robotcam=robotcam,
                           controls=controls, robot_controls=robot_controls)
        x, z = DEPOT[0] - 4 * k, DEPOT[1]

        # the bus: it waits with its engine off until the player starts it
        s.add(bus, model, None, [x, BUS_HEIGHT, z], tag="bus", layer=LAYER_VEHICLES, active=False)
        s.add(f"{bus}-windows", "Windows", bus, [0, 0.55, 0.2], components=[comp("BoxCollider", size=[2.56, 0.8, 9.2])])
        corners = [s.add(f"{bus}-corner{i}", "CornerMarker", bus, [cx, -0.5, cz])
                   for i, (cx, cz) in enumerate(((-1.1, 4.9), (1.1, 4.9), (1.1, -4.9), (-1.1, -4.9)))]
        gate = s.add(f"{bus}-door", "Door", bus, [1.85, -0.6, 2.5],
                     components=[comp("BoxCollider", enabled=False, isTrigger=True, size=[0.7, 1.8, 1.3])])
        seats = [s.add(f"{bus}-seat{i}", "Seat", bus, [(-0.6, 0.6)[i % 2], -0.2, 3.2 - 1.6 * i]) for i in range(5)]
        pcam = s.add(f"{bus}-parkcam", "ParkingCamera", bus, [0, 16, -10], [55, 0, 0], active=False,
                     components=[comp("Camera", depth=1, fieldOfView=55)])
        views = [s.add(f"{bus}-cabview", "CabView", bus, [0, 0.9, 4.6]),
                 s.add(f"{bus}-topview", "TopView", bus, [0, 32, 0], [90, 0, 0])]
        steps = s.add(f"{bus}-footsteps", "FootstepsSound", bus,
                      components=[comp("AudioSource", clip="footsteps", loop=True, volume=0.7)])
        tsound = s.add(f"{bus}-transformsound", "TransformSound", bus,
                       components=[comp("AudioSource", clip="transform", volume=0.9)])

        # the robot and the model that plays the morph between the two
        s.add(robot, robot_name, None, [x, -30, z + 20], tag="Robot", layer=LAYER_VEHICLES, active=False)
        s.add(f"{robot}-head", "RobotHead", robot, [0, 1.9, 0], components=[comp("SphereCollider", radius=0.45)])
        robot_seats = [s.add(f"{robot}-seat{i}", "RobotSeat", robot, [(-0.9, 0.9)[i % 2], 1.2 - 0.3 * (i // 2), -0.6 - 0.3 * i])
                       for i in range(5)]
        walk = s.add(f"{robot}-walk", "RobotFootsteps", robot, components=[comp("AudioSource", clip="robot_steps", loop=True)])
        jets = s.add(f"{robot}-jets", "RobotJets", robot, components=[comp("AudioSource", clip="robot_jets", loop=True)])
        land = s.add(f"{robot}-land", "RobotLanding", robot, components=[comp("AudioSource", clip="robot_land")])
        s.add(morph, model + "Morph", None, [x, -40, z], active=False, components=[
            comp("Rigidbody", useGravity=False, isKinematic=True),
            comp("BoxCollider", isTrigger=True, center=[0, 0.4, 0], size=[3, 4, 8]),
            comp("Animator", controller="bus_robot_morph",
                 parameters=[dict(name="Check", type="Bool"), dict(name="Check2", type="Bool")]),
        ])

        # cameras: the bus's follow camera (with two fixed views), the robot's with both followers
        s.add(buscam, model + "Camera", None, [x, 6, z - 14], active=False, components=[
            comp("Camera", fieldOfView=60),
            comp("FollowCamera", target=bus, smooth=0.3, distance=14, height=3, Angle=15, cameraSwitchView=views,
                 lineOfSightMask=BUILDING_MASK),
        ])
        s.add(robotcam, robot_name + "Camera", None, [x, 6, z], active=False, components=[
            comp("Camera", fieldOfView=60),
            comp("FollowCamera", target=robot, smooth=0.3, distance=9, height=2.5, Angle=18,
                 lineOfSightMask=BUILDING_MASK),
            comp("FollowTransformationcamera", enabled=False, target=morph, smooth=0.3, distance=14, height=2,
                 Angle=15, lineOfSightMask=BUILDING_MASK),
        ])

        # the bus's controls
        s.add(controls, model + "Controls", "hud", components=[comp("CanvasGroup", alpha=0, interactable=False,
                                                                     blocksRaycasts=False)])
        for pid, name, pos, axis, value, label in (
                ("left", "SteerLeft", [100, 110, 0], "Steer", -1, "<"),
                ("right", "SteerRight", [260, 110, 0], "Steer", 1, ">"),
                ("brake", "BrakePedal", [1010, 100, 0], "Brake", 1, "BRAKE"),
                ("gas", "GasPedal", [1170, 120, 0], "Throttle", 1, "GAS")):
            size = [140, 140] if pid in ("left", "right") else [150, 180]
            s.add(f"{controls}-{pid}", name, controls, pos, components=[
                comp("Image", size=size, sprite="pedal", color=GREY if pid != "gas" else GREEN),
                comp("DrivePedal", size=size, axisName=axis, pressedValue=value)])
            text(s, f"{controls}-{pid}-label", f"{controls}-{pid}", [0, 0, 0], size, label, 32, name=name + "Label")
        engine_button = button(s, f"{controls}-engine", "EngineButton", controls, [640, 100, 0], [300, 80], "START ENGINE",
                               [call(bus, "CollisionEnter", "Engine"), call(bus, "CollisionEnter", "Canbecontrol")],
                               34, GREEN)
        button(s, f"{controls}-robot", "RobotButton", controls, [1170, 330, 0], [150, 90], "ROBOT",
               extra=[comp("Buttonclick", schoolbus="school-bus", officebus="office-bus", passengerbus="passenger-bus")])
        button(s, f"{controls}-camera", "CameraButton", controls, [1170, 440, 0], [150, 70], "VIEW",
               [call(buscam, "FollowCamera", "CameraSwitch")], 26)

        # the robot's controls: shown by the transformation
        s.add(robot_controls, robot_name + "Controls", "hud", active=False,
              components=[comp("CanvasGroup", alpha=1, interactable=True, blocksRaycasts=True)])
        rc = robot_controls
        s.add(f"{rc}-joystick", "GroundJoystick", rc, [170, 170, 0], components=[
            comp("Image", size=[220, 220], sprite="joystick", color=[1, 1, 1, 0.8]),
            comp("Button", size=[220, 220]),
            comp("OnScreenJoystick", size=[220, 220], MovementRange=90)])
        s.add(f"{rc}-flyjoystick", "FlightJoystick", rc, [170, 170, 0], active=False, components=[
            comp("Image", size=[220, 220], sprite="joystick", color=[0.6, 0.9, 1, 0.8]),
            comp("OnScreenJoystick", size=[220, 220], MovementRange=90, horizontalAxisName="Turn",
                 verticalAxisName="Move")])
        robots = dict(OfficRobot="office-robot", SchoolRobot="school-robot", PassengerRobot="passenger-robot")
        button(s, f"{rc}-fly", "FlyButton", rc, [1170, 300, 0], [150, 90], "FLY", extra=[comp("Flybuttonclick", **robots)])
        button(s, f"{rc}-land", "LandButton", rc, [1170, 300, 0], [150, 90], "LAND", active=False,
               extra=[comp("GroundbuttonClick", **robots)])
        button(s, f"{rc}-up", "UpButton", rc, [1170, 170, 0], [130, 100], "UP", [call(robot, "FlyControls", "UpMove")],
               active=False)
        button(s, f"{rc}-down", "DownButton", rc, [1030, 170, 0], [130, 100], "DOWN", active=False,
               extra=[comp("DownFlyclick", **robots)])
        button(s, f"{rc}-bus", "BusButton", rc, [1170, 440, 0], [150, 90], "BUS", extra=[comp(
            "Buttonclick2", officebus="office-bus", schoolbus="school-bus", passengerbus="passenger-bus",
            officerobot="office-robot", schoolrobot="school-robot", passengerrobot="passenger-robot")])

        # the components of bus and robot, now that everything they name exists
        s.get(bus)["components"] = [
            comp("Rigidbody", mass=8000, drag=0.05, angularDrag=0.5, isKinematic=True),
            comp("BoxCollider", size=[2.5, 3.0, 10.5]),
            comp("VehicleController", engineRunning=False, canControl=False, **vehicle_setup(line)),
            comp("CollisionEnter", TotalfillAmount=10, RemainingFillAmount=0, point=corners, Peking2="gauge", gate=gate,
                 spawnchilds=templates["school"], spawnpassengers=templates["passenger"],
                 spawnemployee=templates["office"], passengersBusPositions=seats,
                 passengersRobotPositions=robot_seats, footsteps=steps, Pcam=pcam, Rcam=buscam,
                 enginebutton=engine_button),
            comp("MyTransformation",
                 p1=dict(obj=bus, controls=controls, cam=buscam, transformobj=morph),
                 p2=dict(obj=robot, controls=robot_controls, cam=robotcam, Robotcontrols=robot_controls,
                         fly=f"{rc}-fly", Joystik=f"{rc}-joystick", trans=f"{rc}-bus"),
                 trans=tsound),
        ]
        s.get(robot)["components"] = [
            comp("Rigidbody", mass=10, drag=0.5, angularDrag=2, constraints=112),
            comp("CapsuleCollider", radius=0.8, height=3, direction=1),
            comp("Animator", controller="robot", parameters=[dict(name="Idle", type="Bool")],
                 layers=[dict(name="Base", weight=1), dict(name="Flight", weight=0)], applyRootMotion=True),
            comp("ThirdPersonCharacter", moveSpeed=6, stationaryTurnSpeed=180, movingTurnSpeed=300),
            comp("ThirdPersonUserControl", enabled=False),
            comp("GroundFlyTransformation", enabled=False, joystikground=f"{rc}-joystick",
                 joystikfly=f"{rc}-flyjoystick", upbtn=f"{rc}-up", downbtn=f"{rc}-down", groundbtn=f"{rc}-land",
                 flybtn=f"{rc}-fly", T2B=f"{rc}-bus", anim=robot, walk=walk, flysound=jets, robotland=land),
            comp("FlyControls", enabled=False),
            comp("Robotmove"),
        ]
        players.append(dict(PlayerObject=bus, PlayerControls=controls, camera=buscam))
    return players, parts


def hud(s):
    """The play screen: instruction, countdown, parking gauge, mini-map, briefing and pause."""
    s.add("hud", "HUD")
    image(s, "instruction-box", "hud", [640, 672, 0], [900, 72], "panel", [0, 0, 0, 0.55], name="InstructionPanel")
    text(s, "instruction", "instruction-box", [0, 0, 0], [880, 66], "", 24, name="InstructionText")
    image(s, "timer", "hud", [1180, 600, 0], [160, 56], "panel", [0, 0, 0, 0.55], name="Timer")
    text(s, "timer-text", "timer", [0, 0, 0], [150, 50], "00:00", 36, name="TimerText")
    image(s, "gauge", "hud", [640, 590, 0], [340, 30], "gauge", GOLD, name="ParkingGauge", shown=False, fill=0)
    s.add("minimap", "MiniMap", "hud", [1160, 560, 0], components=[comp("MiniMap", Range=90, RotateWithTarget=True)])
    button(s, "pause", "PauseButton", "hud", [60, 672, 0], [90, 64], "II",
           [call("controller", "GameController", "PauseGame"), show("pause-menu", True)], 32)

    box = "briefing"
    image(s, box, "hud", [640, 555, 0], [820, 120], "panel", [0.1, 0.12, 0.18, 0.9], name="BriefingBox")
    portraits = [image(s, f"briefing-{line}", box, [-345, 0, 0], [90, 90], f"driver_{line}", LINE_COLOURS[line],
                       name="DriverPortrait", active=False) for line in ("school", "office", "passenger")]
    s.add("briefing-text", "BriefingText", box, [50, 8, 0], components=[
        comp("Text", size=[640, 96], text="", fontSize=24),
        comp("TypeWriter", letterPause=0.04, Driverpic=portraits)])
    button(s, "briefing-close", "BriefingOkButton", box, [365, -38, 0], [70, 36], "OK", [show(box, False)], 22)


TUTORIAL = (
    "Welcome, driver! Tap START ENGINE, then hold GAS to drive and BRAKE to slow down or back up. "
    "Steer with the arrow buttons.",
    "The yellow bay on the map is your bus stop. Park with the whole bus inside the bay and wait: "
    "the gauge fills and the students walk to the door.",
    "Then take them to school and park in the green bay. Tap ROBOT to walk or fly over the city, "
    "but keep out of the river!",
)


def tutorial_panel(s, level_root):
    """Level 1's driving tips, one at a time; the last OK finishes the tutorial objective."""
    s.add("tutorial-panel", "TutorialPanel", "hud", [640, 330, 0], active=False,
          components=[comp("Image", size=[760, 260], sprite="panel", color=PANEL)])
    messages = []
    for k, words in enumerate(TUTORIAL, start=1):
        mid = f"tutorial-msg{k}"
        s.add(mid, f"TutorialMessage{k}", "tutorial-panel", [0, 0, 0], active=False)
        text(s, mid + "-text", mid, [0, 35, 0], [700, 160], words, 26, name="TutorialText")
        button(s, mid + "-ok", f"TutorialOk{k}", mid, [0, -88, 0], [180, 60], "OK",
               [call(f"{level_root}-tutorial", "GameTutorial", "ShowInstruction", k)])
        messages.append(mid)
    s.add(f"{level_root}-tutorial", "Tutorial", level_root,
          components=[comp("GameTutorial", Instruction=messages, MsgPanel="tutorial-panel")])


def level_one_traffic(s, cars):
    """Level 1 parks one car at one of three kerbside spots on the other side of its streets."""
    spots = []
    for k, (x, z, yaw) in enumerate(((-20, 133, 270), (-42, 133, 270), (3, 92, 0))):
        spots.append(s.add(f"l1-carspot{k}", "ParkingSpot", "l1", [x, 0, z], [0, yaw, 0]))
    s.add("l1-traffic", "ParkedTraffic", "l1", components=[comp("Levelone", spawnpointstart=spots, spawnobj=cars)])


def panels(s):
    """The end-of-level, pause, help, exit and loading panels (all hidden at level start)."""
    s.add("panels", "Panels")
    gc = "controller"

    def end_buttons(box, buttons):
        for k, (bid, name, label, calls, colour) in enumerate(buttons):
            x = (k - (len(buttons) - 1) / 2) * 220
            button(s, bid, name, box, [x, -110, 0], [200, 72], label, calls, 30, colour)

    box = panel(s, "complete", "LevelComplete", "panels", [700, 380])
    text(s, "complete-title", box, [0, 110, 0], [640, 80], "LEVEL COMPLETE!", 52, GOLD, name="CompleteTitle")
    text(s, "complete-text", box, [0, 20, 0], [640, 80], "Everybody got where they were going. Well driven!", 28,
         name="CompleteText")
    end_buttons(box, (("complete-next", "NextButton", "NEXT", [call(gc, "GameController", "NextLevel")], GREEN),
                      ("complete-retry", "RetryButton", "RETRY", [call(gc, "GameController", "RetryLevel")], ORANGE),
                      ("complete-menu", "MenuButton", "MENU", [call(gc, "GameController", "MainMenu")], ORANGE)))

    box = panel(s, "final", "FinalComplete", "panels", [760, 400])
    text(s, "final-title", box, [0, 120, 0], [700, 80], "ALL LEVELS COMPLETE!", 50, GOLD, name="FinalTitle")
    text(s, "final-text", box, [0, 20, 0], [700, 100],
         "Every student, employee and passenger of the city thanks you. You are the best driver in town!", 28,
         name="FinalText")
    end_buttons(box, (("final-retry", "RetryButton", "RETRY", [call(gc, "GameController", "RetryLevel")], ORANGE),
                      ("final-menu", "MenuButton", "MENU", [call(gc, "GameController", "MainMenu")], GREEN)))

    box = panel(s, "failed", "LevelFailed", "panels", [700, 400])
    text(s, "failed-title", box, [0, 130, 0], [640, 80], "LEVEL FAILED", 52, RED, name="FailedTitle")
    s.add("failed-reason", "GameOverReason", box, [0, 30, 0], active=False)
    image(s, "failed-icon", "failed-reason", [-250, 0, 0], [90, 90], "reason_failed", name="GameOverLogo")
    text(s, "failed-text", "failed-reason", [50, 0, 0], [520, 110], "", 26, name="GameOverText")
    end_buttons(box, (("failed-retry", "RetryButton", "RETRY", [call(gc, "GameController", "RetryLevel")], GREEN),
                      ("failed-menu", "MenuButton", "MENU", [call(gc, "GameController", "MainMenu")], ORANGE)))

    box = panel(s, "pause-menu", "PauseMenu", "panels", [520, 460])
    text(s, "pause-title", box, [0, 170, 0], [400, 70], "PAUSED", 50, name="PauseTitle")
    for k, (bid, name, label, calls) in enumerate((
            ("pause-resume", "ResumeButton", "RESUME", [call(gc, "GameController", "ResumeGame"), show("pause-menu", False)]),
            ("pause-retry", "RetryButton", "RETRY", [call(gc, "GameController", "RetryLevel")]),
            ("pause-help", "HelpButton", "HELP", [show("help", True)]),
            ("pause-menu-button", "MenuButton", "MENU", [show("exit", True)]))):
        button(s, bid, name, box, [0, 80 - 80 * k, 0], [300, 66], label, calls, 30, GREEN if k == 0 else ORANGE)

    box = panel(s, "help", "HelpScreen", "panels", [900, 480])
    text(s, "help-title", box, [0, 190, 0], [800, 60], "HOW TO PLAY", 44, name="HelpTitle")
    text(s, "help-text", box, [0, 20, 0], [820, 260],
         "Start the engine, then drive with GAS, BRAKE and the arrows. Follow the instruction at the top and the "
         "markers on the mini-map. Park with the whole bus inside a bay: at a stop the gauge fills and the riders "
         "board; at a destination they get off. ROBOT turns the bus into a robot that walks and flies, with the "
         "riders on its seats; BUS turns it back. Keep out of the river and the roadworks, and watch the clock.", 24,
         name="HelpText")
    button(s, "help-close", "HelpOkButton", box, [0, -190, 0], [200, 64], "OK", [show("help", False)])

    box = panel(s, "exit", "GameExit", "panels", [640, 300])
    text(s, "exit-text", box, [0, 60, 0], [580, 100], "Leave this level and go back to the main menu?", 30,
         name="ExitText")
    button(s, "exit-yes", "ExitYesButton", box, [-130, -80, 0], [200, 70], "YES",
           [call(gc, "GameController", "MainMenu")], 30)
    button(s, "exit-no", "ExitNoButton", box, [130, -80, 0], [200, 70], "NO", [show("exit", False)], 30, GREEN)

    s.add("level-loading", "LoadingScreen", "panels", [640, 360, 0],
          components=[comp("Image", size=[1280, 720], sprite="loading_background", color=[0.08, 0.12, 0.2, 1])])
    text(s, "level-loading-text", "level-loading", [0, 0, 0], [600, 60], "LOADING...", 40, name="LoadingText")

    return dict(LevelComplete="complete", FinalComplete="final", LevelFailed="failed", ReasonObject="failed-reason",
                GameOverLogo="failed-icon", GameOverText="failed-text", GameExit="exit", PauseMenu="pause-menu",
                HelpScreen="help", LoadingScreen="level-loading", Timer="timer", Timer_txt="timer-text",
                InstructionText="instruction")


def sounds(s):
    s.add("sfx", "SFXController", None, [0, 0, 0])
    music = [s.add("music", "BackgroundMusic", "sfx",
                   components=[comp("AudioSource", clip="gameplay_music", loop=True, playOnAwake=True, volume=0.6,
                                    priority=64)]),
             s.add("ambience", "CityAmbience", "sfx",
                   components=[comp("AudioSource", clip="city_ambience", loop=True, playOnAwake=True, volume=0.4)])]
    countdown = s.add("countdown", "CountdownSound", "sfx", active=False,
                      components=[comp("AudioSource", clip="countdown_beep", loop=True, playOnAwake=True)])
    return dict(BGMusicLoops=music, LevelCompleteSFX="level_complete", LevelFailedSFX="level_failed",
                CountDown=countdown)


def gameplay():
    check_levels()
    s = Scene("GamePlay")
    s.add("controller", "GameController", tag="GameController")   # its component comes last, below
    s.add("overview", "OverviewCamera", None, [0, 120, -170], [35, 0, 0], components=[comp("Camera", depth=-1)])
    city(s)
    for k in range(2):
        s.add(f"barrier{k}", "RoadBarrier", None, [DEPOT[0] - 4 + 8 * k, 0.6, DEPOT[1] + 14],
              components=[comp("BoxCollider", size=[12.4, 1.2, 0.6])])
    templates = rider_templates(s)
    cars = prop_templates(s)
    hud(s)
    players, _ = vehicles(s, templates)
    elements = panels(s)
    sfx = sounds(s)
    levels = [level_content(s, LEVELS[n]) for n in range(1, 19)]
    tutorial_panel(s, "l1")
    level_one_traffic(s, cars)
    s.add_component("controller", comp(
        "GameController", PreviousScene="MainMenu", NextScene="GamePlay", Players=players, Game_Elements=elements,
        SFX_Elements=sfx, PlayableLevels=18, Levels=levels, ReasonBased=True,
        States=[dict(Icon="reason_failed",
                     Reason="The time ran out, or your bus or robot went where it must not go.\nTry again!")],
        GameWinDelay=1.5, GameLooseDelay=1.5))
    return s


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, os.pardir, "assets", "scenes"),
                        help="folder to write the scene files into (default: assets/scenes)")
    args = parser.parse_args(argv)
    os.makedirs(args.out, exist_ok=True)
    for scene in (player_selection(), level_selection(), gameplay()):
        path = os.path.join(args.out, scene.name + ".json")
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(scene.text())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
