#!/usr/bin/env python3
"""Fails when an #include breaks the shell's layer map (cmake/ShellLayers.json).

Reads the quoted #include lines of every C++ file the map's layers own and
checks each against the map, deny-by-default:
- a layer includes only itself and the layers it uses; a layer's
  'partly_uses' open another layer to the folders listed only;
- a file that no layer owns (tests, tools, the app) is never included;
- where a layer gives the 'order' of its folders (the engine), a folder
  includes only the folders before it, and every folder has a place;
- an interface header (IName.h) does not include its implementation
  (Name.h or Name.*.h in its folder); template bodies that need it go to
  IName-inl.h, which callers include on purpose;
- the first-level folders of a layer's roots do not include each other in a
  cycle.
An include is resolved against the including file's folder first, then
against the source root. Angle-bracket includes (the standard library,
third-party packages) are not checked.

Usage: check_layering.py [--cycles] SOURCE_ROOT
  Prints one line per forbidden include, file:line: why, then the folder
  cycles, and exits 1 when there is any. With --cycles it prints only the
  folder cycles of each layer, with one include for every edge in them.
"""
import fnmatch
import json
import os
import re
import sys

MAP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "ShellLayers.json")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCES = (".h", ".cpp")
INTERFACE = re.compile(r"^I([A-Z]\w*)\.h$")


class Layer:
    def __init__(self, fields):
        self.name = fields["name"]
        self.owns = fields["owns"]
        self.generated = fields.get("generated", [])
        self.uses = set(fields["uses"])
        self.partly_uses = fields.get("partly_uses", {})
        self.roots = fields.get("roots", [p for p in self.owns if p.endswith("/")])
        self.order = fields.get("order")

    def folder_of(self, path):
        """The first-level folder of the layer's roots that holds the path
        (the root itself for its own files), or None."""
        roots = [r for r in self.roots if path.startswith(r)]
        if not roots:
            return None
        root = max(roots, key=len)
        rest = path[len(root):].split("/")
        return root + rest[0] if len(rest) > 1 else root.rstrip("/")


def load_map(path=MAP):
    with open(path, encoding="utf-8") as f:
        return [Layer(fields) for fields in json.load(f)["layers"]]


def owner(layers, path):
    """The layer that owns the path, or None."""
    best, length = None, -1
    for layer in layers:
        for entry in layer.owns:
            if path.startswith(entry) and len(entry) > length:
                best, length = layer, len(entry)
        for pattern in layer.generated:
            if fnmatch.fnmatchcase(path, pattern) and length < 0:
                best, length = layer, 0
    return best


def resolve(root, including, target):
    local = os.path.normpath(os.path.join(os.path.dirname(including), target)).replace(os.sep, "/")
    return local if os.path.isfile(os.path.join(root, local)) else target


def edge_problem(layers, source, target):
    """Why the include source -> target is forbidden, or None."""
    src, dst = owner(layers, source), owner(layers, target)
    if dst is None:
        return f"{src.name} must not include {target}: no layer owns it"
    if dst is not src:
        if dst.name in src.uses:
            return None
        folders = src.partly_uses.get(dst.name, [])
        if any(source.startswith(f) for f in folders):
            return None
        if folders:
            names = ", ".join(f.rstrip("/").rsplit("/", 1)[-1] for f in folders)
            return f"{src.name} must not include {target} ({dst.name}): only {names} may"
        allowed = ", ".join(sorted(src.uses | set(src.partly_uses))) or "nothing outside itself"
        return f"{src.name} must not include {target} ({dst.name}; {src.name} may include: {allowed})"
    a, b = src.folder_of(source), src.folder_of(target)
    if src.order and a != b:
        places = {src.roots[0] + name: i for i, name in enumerate(src.order)}
        for folder in (a, b):
            if folder not in places:
                return f"{folder} has no place in the order of the {src.name}'s folders"
        if places[b] > places[a]:
            return f"{a} must not include {target}: {b} sits above it"
    m = INTERFACE.match(os.path.basename(source))
    if m and os.path.dirname(source) == os.path.dirname(target):
        name = os.path.basename(target)
        if name == m.group(1) + ".h" or name.startswith(m.group(1) + "."):
            return f"interface {source} must not include its implementation {target} (move what needs it to an -inl.h)"
    return None


def read_includes(root, layers):
    """(source, line, target) of every quoted include of a file a layer owns."""
    tops = sorted({entry.split("/")[0] for layer in layers for entry in layer.owns})
    for top in tops:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                full = os.path.join(folder, name)
                source = os.path.relpath(full, root).replace(os.sep, "/")
                if owner(layers, source) is None:
                    continue
                with open(full, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if m:
                            yield source, number, resolve(root, source, m.group(1))


def strongly_connected(graph):
    """The groups of more than one node that reach each other (Tarjan)."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for other in sorted(graph.get(node, ())):
            if other not in index:
                visit(other)
                low[node] = min(low[node], low[other])
            elif other in on_stack:
                low[node] = min(low[node], index[other])
        if low[node] == index[node]:
            group = []
            while True:
                other = stack.pop()
                on_stack.discard(other)
                group.append(other)
                if other == node:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return groups


def folder_cycles(layers, includes):
    """Lines describing every folder cycle inside a layer."""
    edges = {}  # layer name -> {from folder: {to folder: first include}}
    for source, number, target in includes:
        layer = owner(layers, source)
        if owner(layers, target) is not layer:
            continue
        a, b = layer.folder_of(source), layer.folder_of(target)
        if a and b and a != b:
            edges.setdefault(layer.name, {}).setdefault(a, {}).setdefault(b, f"{source}:{number} includes {target}")
    lines = []
    for layer in layers:
        graph = edges.get(layer.name, {})
        for group in strongly_connected(graph):
            lines.append(f"folder cycle in the {layer.name}: {', '.join(group)}")
            for a in group:
                for b in group:
                    if b in graph.get(a, {}):
                        lines.append(f"    {a} -> {b}: {graph[a][b]}")
    return lines


def main(argv):
    args = argv[1:]
    cycles_only = "--cycles" in args
    args = [a for a in args if a != "--cycles"]
    if len(args) != 1:
        print("usage: check_layering.py [--cycles] SOURCE_ROOT", file=sys.stderr)
        return 2
    root = args[0]
    layers = load_map()
    includes = list(read_includes(root, layers))
    cycles = folder_cycles(layers, includes)
    if cycles_only:
        print("\n".join(cycles) if cycles else "no folder cycles")
        return 1 if cycles else 0
    problems = []
    for source, number, target in includes:
        reason = edge_problem(layers, source, target)
        if reason:
            problems.append((source, number, reason))
    for source, number, reason in sorted(problems):
        print(f"{source}:{number}: {reason}")
    for line in cycles:
        print(line)
    if problems or cycles:
        print(f"{len(problems)} include(s) break the layer map, "
              f"{sum(1 for c in cycles if not c.startswith(' '))} folder cycle(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
