#!/usr/bin/env python3
"""Fails when an #include crosses the shell's layers the wrong way.

Reads the quoted #include lines of every C++ file of the runtime's areas and
checks each against the table below. An include is resolved against the
including file's folder first, then against the source root; generated
protocol headers ("*.pb.h") belong to the protocol. Angle-bracket includes
(the standard library, third-party packages) are not checked.

Usage: check_layering.py SOURCE_ROOT. Prints one line per forbidden edge,
  file:line: LAYER must not include TARGET (LAYER may include: ...)
and exits 1 when there is any.
"""
import os
import re
import sys

# Layers, most specific prefix first. A file outside every prefix (app,
# tools, tests, benchmarks, samples) is not checked: those sit above all.
LAYERS = [
    ("sdk-config", ["RovuzoVurozarur/Runtime/SDK/Runtime/GlobalSetting.h",
                    "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKConfiguration.h"]),
    ("protocol", ["RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/"]),
    ("sdk", ["RovuzoVurozarur/Runtime/SDK/", "VizaZizizu/"]),
    ("framework-core", ["RovuzoVurozarur/Runtime/Core/", "RovuzoVurozarur/Runtime/Extension/"]),
    ("framework-modules", ["RovuzoVurozarur/Runtime/Module/"]),
    ("vendors", ["Vendors/"]),
    ("packer", ["Engine/Bundles/Build/PackageBuilder."]),
    ("engine", ["Engine/"]),
    ("boot", ["GameScripts/", "Launcher/", "UIExtensions/"]),
    # Values the build writes into generated headers (secrets set at configure time).
    ("build-settings", ["BuildSettings/"]),
]

# Who may include whom (besides itself). The SDK's configuration is part of
# the SDK; only the content and debugger modules read it from below.
ALLOWED = {
    "engine": set(),
    "packer": {"engine"},
    "vendors": {"engine"},
    "framework-core": {"engine"},
    "framework-modules": {"engine", "framework-core", "sdk-config"},
    "protocol": {"engine"},
    "sdk": {"engine", "framework-core", "protocol", "vendors", "sdk-config", "build-settings"},
    "sdk-config": {"engine", "framework-core", "protocol", "vendors", "sdk"},
    "boot": {"engine", "framework-core", "framework-modules", "protocol", "vendors", "sdk", "sdk-config",
             "build-settings"},
    "build-settings": set(),
}

# Inside the engine: the frame layer (time, stage queue, frame stages, async
# operations) sits below everything that runs in a frame; the application
# driver (Engine/App) sits above scenes and devices; resources sit below
# devices and scenes. Folder -> (folders it may include, why).
ENGINE_ONLY = {
    "Engine/Loop": ({"Engine/Core", "Engine/Console"}, "the frame layer builds only on Engine/Core and Engine/Console"),
}
ENGINE_FORBIDDEN = {
    "Engine/Resources": ({"Engine/Device", "Engine/Scene"}, "resources sit below devices and scenes"),
    "Engine/Device": ({"Engine/Scene"}, "devices do not know scenes"),
    "Engine/Scene": ({"Engine/Device"}, "scenes do not know devices"),
}
# Every other engine folder stays below the application driver.
ENGINE_TOP = "Engine/App"

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".inl")


def layer_of(path):
    if path.endswith(".pb.h"):
        return "protocol"
    for name, prefixes in LAYERS:
        if any(path == p or path.startswith(p) for p in prefixes):
            return name
    return None


def engine_folder(path):
    parts = path.split("/")
    return "/".join(parts[:2]) if len(parts) > 2 and parts[0] == "Engine" else None


def resolve(root, including, target):
    local = os.path.normpath(os.path.join(os.path.dirname(including), target))
    if os.path.isfile(os.path.join(root, local)):
        return local.replace(os.sep, "/")
    return target


def check_edge(source, target):
    """The reason the edge source -> target is forbidden, or None."""
    src, dst = layer_of(source), layer_of(target)
    if src is None:
        return None
    if dst is None:
        return f"{src} must not include {target}: it belongs to no layer the {src} layer builds on"
    if dst != src and dst not in ALLOWED[src]:
        allowed = ", ".join(sorted(ALLOWED[src])) or "nothing outside itself"
        return f"{src} must not include {target} ({dst}; {src} may include: {allowed})"
    a, b = engine_folder(source), engine_folder(target)
    if a and b and a != b:
        if b == ENGINE_TOP:
            return f"{a} must not include {target}: the application driver sits above the rest of the engine"
        if a in ENGINE_ONLY and b not in ENGINE_ONLY[a][0]:
            return f"{a} must not include {target}: {ENGINE_ONLY[a][1]}"
        if a in ENGINE_FORBIDDEN and b in ENGINE_FORBIDDEN[a][0]:
            return f"{a} must not include {target}: {ENGINE_FORBIDDEN[a][1]}"
    return None


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-3], file=sys.stderr)
        return 2
    root = argv[1]
    prefixes = sorted({p.split("/")[0] for _, ps in LAYERS for p in ps})
    problems = []
    for top in prefixes:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if not name.endswith(SOURCES):
                    continue
                full = os.path.join(folder, name)
                source = os.path.relpath(full, root).replace(os.sep, "/")
                if layer_of(source) is None:
                    continue
                with open(full, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        reason = check_edge(source, resolve(root, source, m.group(1)))
                        if reason:
                            problems.append((source, number, reason))
    for source, number, reason in sorted(problems):
        print(f"{source}:{number}: {reason}")
    if problems:
        print(f"{len(problems)} include(s) cross the layers the wrong way", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
