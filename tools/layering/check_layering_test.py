#!/usr/bin/env python3
"""The layering check against a small tree (fixture/) that breaks each rule
once, beside includes the map allows, which must pass."""
import io
import os
import sys
import unittest
from contextlib import redirect_stderr, redirect_stdout

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layering  # noqa: E402

FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixture")
SDK = "RovuzoVurozarur/Runtime/SDK/Runtime"
CORE = "RovuzoVurozarur/Runtime/Core"
MODULE = "RovuzoVurozarur/Runtime/Module"

# One forbidden include per rule, as the check names it.
FORBIDDEN = {
    "a layer includes only the layers it uses":
        f"{CORE}/Facade.h:2: framework-core must not include {MODULE}/Demo/DemoModule.h "
        "(framework-modules; framework-core may include: engine)",
    "only the content and debugger modules read the SDK configuration":
        f"{MODULE}/FsmModule/Fsm.h:2: framework-modules must not include {SDK}/GlobalSetting.h (sdk-config): "
        "only AudioModule, DebugerModule, LocalizationModule, ResourceModule, SceneModule may",
    "the SDK configuration includes nothing of the rest of the SDK":
        f"{SDK}/GlobalSetting.h:3: sdk-config must not include {SDK}/InAppPurchasing/IAPImpl.h "
        "(sdk; sdk-config may include: engine, framework-core)",
    "a build setting belongs to the layer that reads it":
        f"{CORE}/Utility/Secret.cpp:1: framework-core must not include BuildSettings/TextCipherPassword.h "
        "(sdk-config; framework-core may include: engine)",
    "generated protocol headers belong to the protocol":
        "Engine/Net/Wire.h:3: engine must not include common/v1/header.pb.h "
        "(protocol; engine may include: nothing outside itself)",
    "nothing includes a file no layer owns":
        "Engine/Net/Wire.h:2: engine must not include app/ControlFile.h: no layer owns it",
    "an engine folder includes only the folders below it":
        "Engine/Scene/MeshRenderer.h:3: Engine/Scene must not include Engine/Bundles/Package.h: "
        "Engine/Bundles sits above it",
    "the application driver sits on top of the engine":
        "Engine/Loop/Clock.h:2: Engine/Loop must not include Engine/App/Driver.h: Engine/App sits above it",
    "every engine folder has a place in the order":
        "Engine/Extra/Helper.h:2: Engine/Extra has no place in the order of the engine's folders",
    "an interface header does not include its implementation":
        f"{MODULE}/Demo/IDemo.h:2: interface {MODULE}/Demo/IDemo.h must not include its implementation "
        f"{MODULE}/Demo/Demo.h (move what needs it to an -inl.h)",
}

# The folder cycles inside a layer, each with the includes that make it.
CYCLES = [
    f"folder cycle in the framework-core: {CORE}/Log, {CORE}/Utility",
    f"    {CORE}/Log -> {CORE}/Utility: {CORE}/Log/Log.h:2 includes {CORE}/Utility/Text.h",
    f"    {CORE}/Utility -> {CORE}/Log: {CORE}/Utility/Text.h:2 includes {CORE}/Log/Log.h",
    f"folder cycle in the sdk: {SDK}/Account, {SDK}/Network",
    f"    {SDK}/Account -> {SDK}/Network: {SDK}/Account/Session.h:2 includes {SDK}/Network/Transport.h",
    f"    {SDK}/Network -> {SDK}/Account: {SDK}/Network/Transport.h:2 includes {SDK}/Account/Session.h",
]


def run(*args):
    out, err = io.StringIO(), io.StringIO()
    with redirect_stdout(out), redirect_stderr(err):
        status = check_layering.main(["check_layering.py", *args])
    return status, out.getvalue().splitlines()


class LayeringCheck(unittest.TestCase):
    def test_each_rule_names_the_file_line_and_include_it_forbids(self):
        status, lines = run(FIXTURE)
        self.assertEqual(status, 1)
        for rule, line in FORBIDDEN.items():
            with self.subTest(rule):
                self.assertIn(line, lines)

    def test_the_includes_the_map_allows_pass(self):
        # The content module reading the SDK configuration, the configuration
        # reading its cipher and the cipher its build setting, the -inl.h
        # including the implementation, the boot including every layer and
        # the engine's downward includes report nothing.
        _, lines = run(FIXTURE)
        problems = [line for line in lines if not line.startswith(("folder cycle", "    "))]
        self.assertCountEqual(problems, FORBIDDEN.values())

    def test_folder_cycles_inside_a_layer_fail_the_check(self):
        _, lines = run(FIXTURE)
        self.assertEqual([line for line in lines if line.startswith(("folder cycle", "    "))], CYCLES)

    def test_the_cycles_command_prints_only_the_cycles(self):
        status, lines = run("--cycles", FIXTURE)
        self.assertEqual((status, lines), (1, CYCLES))


if __name__ == "__main__":
    unittest.main()
