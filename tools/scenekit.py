"""Small toolkit for writing scene files (docs/scene-format.md) from Python.

A Scene collects objects in file order; each object carries its components as plain dicts of
field values. References to objects are written as the target's id (a string), exactly as the
scene file wants them. The writer lays the JSON out for people: short values on one line,
everything else indented, numbers rounded to millimetres, so a diff of two runs reads well.
"""
import json
import math

# Component types that the engine does not register yet. Their entries are left out of the
# written files until they land, so every committed scene loads; take a name off this list
# (and re-run the script) when its component arrives.
PENDING = set()

WIDTH = 100


class SceneError(Exception):
    pass


def comp(type_name, enabled=True, **fields):
    """A component entry: its registered type name, its enabled flag and its authored fields."""
    entry = {"type": type_name}
    if not enabled:
        entry["enabled"] = False
    if fields:
        entry["fields"] = fields
    return entry


def call(target, component, method, arg=None):
    """One authored button call (UICall): an operation of a component on the object `target`.

    `arg` is None (no argument), a bool, an int, a float or a string.
    """
    c = {"target": target, "component": component, "method": method}
    if arg is None:
        return c
    if isinstance(arg, bool):
        c.update(argument="Bool", boolArgument=arg)
    elif isinstance(arg, int):
        c.update(argument="Int", intArgument=arg)
    elif isinstance(arg, float):
        c.update(argument="Float", floatArgument=arg)
    else:
        c.update(argument="Text", textArgument=str(arg))
    return c


def show(target, shown):
    """The button call that shows or hides an object."""
    return call(target, "GameObject", "SetActive", bool(shown))


class Scene:
    def __init__(self, name):
        self.name = name
        self.objects = []
        self._by_id = {}

    def add(self, id_, name=None, parent=None, pos=None, rot=None, scale=None, tag=None, layer=None,
            active=True, components=()):
        if not id_ or id_ in self._by_id:
            raise SceneError(f"{self.name}: object id {id_!r} is empty or used twice")
        obj = {"id": id_}
        if name is not None and name != id_:
            obj["name"] = name
        if tag is not None:
            obj["tag"] = tag
        if layer:
            obj["layer"] = layer
        if not active:
            obj["active"] = False
        if parent is not None:
            obj["parent"] = parent
        transform = {}
        if pos is not None:
            transform["position"] = vec(pos)
        if rot is not None and any(r != 0 for r in rot):
            transform["rotation"] = vec(rot)
        if scale is not None:
            transform["scale"] = vec(scale)
        if transform:
            obj["transform"] = transform
        obj["components"] = list(components)
        self.objects.append(obj)
        self._by_id[id_] = obj
        return id_

    def get(self, id_):
        return self._by_id[id_]

    def add_component(self, id_, component):
        self._by_id[id_]["components"].append(component)

    def has(self, id_):
        return id_ in self._by_id

    def check_references(self):
        """Every parent must be in the file (the loader would refuse it later, with less context)."""
        for obj in self.objects:
            parent = obj.get("parent")
            if parent is not None and parent not in self._by_id:
                raise SceneError(f"{self.name}: {obj['id']}: parent {parent!r} is not in the scene")

    def document(self):
        self.check_references()
        out = []
        for obj in self.objects:
            o = dict(obj)
            comps = [c for c in obj["components"] if c["type"] not in PENDING]
            if comps:
                o["components"] = comps
            else:
                o.pop("components")
            out.append(o)
        return {"objects": out}

    def text(self):
        return layout(self.document()) + "\n"


def vec(v):
    return [num(x) for x in v]


def num(x):
    """Numbers as the files show them: integers stay integers, others rounded to 1/1000."""
    if isinstance(x, bool):
        return x
    if isinstance(x, int):
        return x
    r = round(float(x), 3)
    if r == 0:
        return 0
    if r.is_integer():
        return int(r)
    return r


def _clean(value):
    if isinstance(value, float):
        return num(value)
    if isinstance(value, dict):
        return {k: _clean(v) for k, v in value.items()}
    if isinstance(value, (list, tuple)):
        return [_clean(v) for v in value]
    return value


def layout(value, indent=0):
    value = _clean(value)
    flat = json.dumps(value, ensure_ascii=False, separators=(", ", ": "))
    if indent + len(flat) <= WIDTH or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        items = [pad + json.dumps(k, ensure_ascii=False) + ": " + layout(v, indent + 2) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    if all(not isinstance(v, (dict, list)) for v in value):
        # A long list of plain values: as many per line as fit.
        lines, line = [], ""
        for v in value:
            piece = json.dumps(v, ensure_ascii=False)
            if line and len(pad) + len(line) + len(piece) + 2 > WIDTH:
                lines.append(line + ",")
                line = ""
            line = piece if not line else line + ", " + piece
        lines.append(line)
        return "[\n" + "\n".join(pad + l for l in lines) + "\n" + " " * indent + "]"
    items = [pad + layout(v, indent + 2) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


# ---------------------------------------------------------------- plane geometry on the ground

def forward(yaw):
    """Unit forward vector (x, z) of a heading in degrees (0 faces +z, 90 faces +x)."""
    a = math.radians(yaw)
    return (math.sin(a), math.cos(a))


def right(yaw):
    a = math.radians(yaw)
    return (math.cos(a), -math.sin(a))


def offset(origin, yaw, across, along):
    """The point `across` metres to the right and `along` metres ahead of `origin` (x, z)."""
    f, r = forward(yaw), right(yaw)
    return (origin[0] + across * r[0] + along * f[0], origin[1] + across * r[1] + along * f[1])


def box_between(x0, x1, y0, y1, z0, z1):
    """Centre and size of the axis-aligned box between two corners."""
    return ([(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2], [abs(x1 - x0), abs(y1 - y0), abs(z1 - z0)])
