#!/usr/bin/env python3
"""Checks every #include of the game's sources against the order of its layers.

    tools/check_layers.py            checks, prints a summary, fails on a fault
    tools/check_layers.py --graph    also prints the module graph and its cycles

(--root DIR checks another tree and --known FILE takes the known faults from
a file, one "file -> include" a line: the check's own test uses both.)

Each source file belongs to one module (see `module_of`):

    engine/<folder>    the engine's folders, in the order of ENGINE_ORDER: a folder
                       includes only folders before it (and itself), and no file
                       of the game
    services           Scripts/Global: the global services, the tables and the
                       plain definitions beside them (ids, table rows, record
                       shapes, ports)
    methods            Scripts/Method: the method libraries. They sit beside the
                       services and may include their plain definitions, but
                       they are handed what they read: no method library includes
                       a service (Services.h, ServiceSlot.h, App.h or a header
                       named ...Manager.h)
    effects, widgets   ComponentsEffect, Components (widgets may use effects)
    battle, camp,      the screens: Scenes/Battle (with the behaviour templates of
    front end          Config/script_templates), Scenes/Home, and Scenes/FristScreen,
                       Scenes/MainMenu, Scenes/LoadScene. A screen area includes the
                       layers below it and its own files, never another area:
                       screens meet only through the services
    overlays           Scenes/Overlays, the layers over every screen: the in-game
                       menu and the settings dialog, the handbook, the tutorials
                       and the developer's test tool. A screen area like the
                       others: it reaches the camp and the battle through the
                       ports the services declare (CampStage.h, BattleStage.h)
    gallery            Scenes/Gallery, the developer's gallery: a screen that shows
                       the pictures of the other areas, so it may include them
    autoplay           Scripts/Autoplay, the autoplay bot: a tool that drives the
                       screens through the input path, so it may include every
                       layer; only a composition root includes it
    root               the composition roots: Scripts/main.cpp,
                       Scripts/Global/App.cpp and Scenes/Screens.*; they may
                       include anything, and only they include a root's header

Tests, benchmarks, fuzzers and tools stand above every layer and are not checked.

KNOWN lists the faults of the day that later work removes; it is empty
today (the services include no screen or widget code, and no engine folder
includes a later one: a new such include fails the check). The list must
only shrink: a fault that is not on it fails the check, and so does a line
of it that is no longer a fault (remove the line).
"""

import os
import re
import subprocess
import sys
from collections import Counter, defaultdict

ENGINE_ORDER = ["core", "input", "text", "render", "animation", "ui", "physics", "audio",
                "platform", "io"]

# The layers below each game module (besides the engine, which every module
# may include, and the module itself).
SCREEN_BASE = {"services", "methods", "effects", "widgets"}
MAY_INCLUDE = {
    "services": {"methods"},
    "methods": {"services"},  # its plain definitions only: see is_service_header
    "effects": {"services", "methods"},
    "widgets": {"services", "methods", "effects"},
    "battle": SCREEN_BASE,
    "camp": SCREEN_BASE,
    "front end": SCREEN_BASE,
    "overlays": SCREEN_BASE,
    "gallery": SCREEN_BASE | {"battle", "camp", "front end", "overlays"},
    "autoplay": SCREEN_BASE | {"battle", "camp", "front end", "overlays", "gallery"},
    "root": SCREEN_BASE | {"battle", "camp", "front end", "overlays", "gallery", "autoplay"},
}

# Faults known today, "file -> include", each of a kind that later work
# removes. None are left; only ever remove lines.
KNOWN = """
"""

CHECKED_ROOTS = ("engine", "Scripts", "Scenes", "Components", "ComponentsEffect", "Config")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SCREEN_AREAS = {"battle", "camp", "front end", "overlays", "gallery"}


def module_of(path):
    """The module of a source path relative to the tree, or None when unchecked."""
    parts = path.split("/")
    top = parts[0]
    if top == "engine":
        return "engine/" + parts[1] if len(parts) > 2 else None
    if path in ("Scripts/main.cpp", "Scripts/Global/App.cpp") or top == "Scenes" and len(parts) == 2:
        return "root"
    if top == "Scripts":
        return {"Global": "services", "Method": "methods", "Autoplay": "autoplay"}.get(parts[1])
    if top == "Components":
        return "widgets"
    if top == "ComponentsEffect":
        return "effects"
    if top == "Config":
        return "battle" if len(parts) > 1 and parts[1] == "script_templates" else None
    if top == "Scenes":
        return {"Battle": "battle", "Home": "camp", "FristScreen": "front end",
                "MainMenu": "front end", "LoadScene": "front end",
                "Overlays": "overlays", "Gallery": "gallery"}.get(parts[1])
    return None


def is_service_header(path):
    name = os.path.basename(path)
    return path.startswith("Scripts/Global/") and (
        name in ("Services.h", "ServiceSlot.h", "App.h") or name.endswith("Manager.h"))


def fault_of(src, inc):
    """Why `src` may not include `inc`, or None when it may."""
    a, b = module_of(src), module_of(inc)
    if a is None or b is None or a == b and not a.startswith("engine/"):
        return None
    if a.startswith("engine/"):
        if not b.startswith("engine/"):
            return "the engine includes no file of the game"
        fa, fb = ENGINE_ORDER.index(a[7:]), ENGINE_ORDER.index(b[7:])
        return None if fb <= fa else f"{a} comes before {b} in the engine's order"
    if b.startswith("engine/"):
        return None
    if b == "root" and a != "root":
        return "only a composition root includes a composition root"
    if a == "methods" and is_service_header(inc):
        return "a method library is handed what it reads and includes no service"
    if b in MAY_INCLUDE.get(a, set()):
        return None
    if a in SCREEN_AREAS and b in SCREEN_AREAS:
        return f"screens meet only through the services ({a} includes {b})"
    return f"{a} may not include {b}"


def source_files(tree):
    try:
        out = subprocess.run(["git", "-C", tree, "ls-files", "--", *CHECKED_ROOTS],
                             capture_output=True, text=True, check=True).stdout.split()
    except (OSError, subprocess.CalledProcessError):
        out = []
        for top in CHECKED_ROOTS:
            for dirpath, _, names in os.walk(os.path.join(tree, top)):
                out += [os.path.relpath(os.path.join(dirpath, n), tree) for n in names]
    return sorted(f for f in out if f.endswith((".h", ".cpp")))


def includes_of(tree, path):
    """The project includes of a file, as paths relative to the tree."""
    found = []
    with open(os.path.join(tree, path), encoding="utf-8", errors="replace") as f:
        for line in f:
            m = INCLUDE.match(line)
            if not m:
                continue
            inc = m.group(1)
            if not inc.startswith(CHECKED_ROOTS):
                # A name beside the including file (the behaviour template).
                inc = os.path.normpath(os.path.join(os.path.dirname(path), inc))
            found.append(inc)
    return found


def cycles(edges):
    """The strongly connected groups of more than one module (Tarjan)."""
    graph = defaultdict(set)
    for a, b in edges:
        graph[a].add(b)
    index, low, stack, on, groups = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in sorted(graph[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for v in sorted(set(graph) | {b for _, b in edges}):
        if v not in index:
            visit(v)
    return groups


def option(argv, name, default):
    return argv[argv.index(name) + 1] if name in argv[:-1] else default


def main(argv):
    tree = option(argv, "--root", os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    show_graph = "--graph" in argv
    known_text = KNOWN
    if "--known" in argv:
        with open(option(argv, "--known", ""), encoding="utf-8") as f:
            known_text = f.read()
    known = {line.strip() for line in known_text.strip().splitlines() if line.strip()}
    faults, seen_known, edges, known_edges = [], set(), Counter(), Counter()
    files = source_files(tree)
    for src in files:
        for inc in includes_of(tree, src):
            a, b = module_of(src), module_of(inc)
            key = f"{src} -> {inc}"
            if a and b and a != b:
                edges[(a, b)] += 1
                if key in known:
                    known_edges[(a, b)] += 1
            why = fault_of(src, inc)
            if why is None:
                continue
            if key in known:
                seen_known.add(key)
            else:
                faults.append(f"{key}: {why}")

    if show_graph:
        print("[layers] module graph (module -> included module: includes)")
        for a in sorted({a for a, _ in edges}):
            outs = ", ".join(f"{b} {n}" for (x, b), n in sorted(edges.items()) if x == a)
            print(f"  {a} -> {outs}")
        for title, graph in (("", edges), (" once the known faults are gone",
                                           edges - known_edges)):
            groups = cycles(list(graph))
            print(f"[layers] include cycles between modules{title}: {len(groups)}")
            for g in groups:
                print("  " + " <-> ".join(g))

    stale = sorted(known - seen_known)
    for line in stale:
        faults.append(f"{line}: no longer a fault; remove it from KNOWN in tools/check_layers.py")
    if faults:
        print("[layers] includes against the order of the layers (docs/ARCHITECTURE.md):",
              file=sys.stderr)
        for f in sorted(faults):
            print("  " + f, file=sys.stderr)
        return 1
    print(f"[layers] {len(files)} files: every include follows the order of the layers "
          f"(known faults left: {len(seen_known)})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
