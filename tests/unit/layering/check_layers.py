#!/usr/bin/env python3
"""Holds plugin/ to its layer table: every #include of a plug-in source and
every library a layer links names only the layers below it."""
import os
import re
import shutil
import sys
import tempfile

# Each layer and the layers it may use besides itself.
LAYERS = {
    "core": [],
    "network": ["core"],
    "xplane": ["core"],
    "audio": ["core", "xplane"],
    "ui": ["core", "network", "xplane", "audio"],
    "weather": ["core", "network", "xplane"],
    "csl": ["core", "xplane"],
    "multiplayer": ["core", "network", "xplane", "csl"],
    "app": ["core", "network", "xplane", "audio", "ui", "weather", "csl", "multiplayer"],
    "build32": ["core", "xplane", "audio"],
    "entry": ["core", "network", "xplane", "audio", "ui", "weather", "csl", "multiplayer", "app",
              "build32"],
}
# Layers that must build without the simulator's SDK.
SDK_FREE = {"core", "network"}
SDK_HEADER = re.compile(r"^(XPLM\w*|XPWidget\w*|XPStandardWidgets|XPUIGraphics)\.h$")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')
LINKED = re.compile(r"\bxwemp_(\w+)\b")
NEVER = ("host/", "tools/", "updater/", "tests/", "bench/")


def check(root):
    faults = []
    plugin = os.path.join(root, "plugin")
    for layer in sorted(os.listdir(plugin)):
        folder = os.path.join(plugin, layer)
        if not os.path.isdir(folder):
            continue
        if layer not in LAYERS:
            faults.append(f"plugin/{layer}: a folder the layer table does not know")
            continue
        allowed = set(LAYERS[layer]) | {layer}
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            rel = f"plugin/{layer}/{name}"
            if name == "CMakeLists.txt":
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                for lib in LINKED.findall(text):
                    if lib in LAYERS and lib not in allowed:
                        faults.append(f"{rel}: links the higher layer xwemp_{lib}")
                continue
            if not name.endswith((".h", ".cpp", ".c")):
                continue
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    if layer not in ("app", "entry") and re.search(r"\bPilotClient\b", line):
                        faults.append(f"{rel}:{number}: names PilotClient below app/")
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(1)
                    where = f"{rel}:{number}: includes {target}"
                    if target.startswith(NEVER):
                        faults.append(f"{where}, which the plug-in must never include")
                    elif target.startswith("plugin/"):
                        used = target.split("/")[1]
                        if used not in allowed:
                            faults.append(f"{where} from a layer plugin/{layer} may not use")
                    elif layer in SDK_FREE and SDK_HEADER.match(os.path.basename(target)):
                        faults.append(f"{where}, but plugin/{layer} is free of the SDK")
    return faults


def self_test(root):
    """The check must notice an upward include, a higher link and PilotClient."""
    with tempfile.TemporaryDirectory() as tmp:
        copy = os.path.join(tmp, "plugin")
        shutil.copytree(os.path.join(root, "plugin"), copy)
        with open(os.path.join(copy, "core", "zz_upward.h"), "w") as f:
            f.write('#include "plugin/ui/cdu_window.h"\n#include "XPLMDisplay.h"\n'
                    "class PilotClient;\n")
        with open(os.path.join(copy, "network", "CMakeLists.txt"), "a") as f:
            f.write("target_link_libraries(xwemp_network PUBLIC xwemp_app)\n")
        faults = check(tmp)
    wanted = ["includes plugin/ui/cdu_window.h", "includes XPLMDisplay.h",
              "names PilotClient", "links the higher layer xwemp_app"]
    missed = [w for w in wanted if not any(w in f for f in faults)]
    return missed


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../..")
    faults = check(root)
    for f in faults:
        print(f)
    missed = self_test(root)
    for m in missed:
        print(f"the check did not notice: {m}")
    if faults or missed:
        return 1
    print("every plug-in include and link follows the layer table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
