"""The native tools run as the page runs them: in a folder of their own
holding the files given, with the tool's name as argv[0], headless (no key
wait), and with a script as COLORMAP_KIT_SCRIPT where one is given; the
result in kit.run's form."""

import os
import subprocess
import tempfile


def files_in(folder):
    found = {}
    for parent, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(parent, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, folder)] = f.read()
    return found


def run_native(native_dir, tool, args, files=None, script=None):
    files = files or {}
    with tempfile.TemporaryDirectory() as folder:
        for name, data in files.items():
            os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        environment = {key: value for key, value in os.environ.items()
                       if not key.startswith("COLORMAP_KIT_")}
        environment["COLORMAP_KIT_HEADLESS"] = "1"
        if script is not None:
            script_file = os.path.join(tempfile.gettempdir(), "kit-script-%d" % os.getpid())
            with open(script_file, "w") as f:
                f.write(script)
            environment["COLORMAP_KIT_SCRIPT"] = script_file
        try:
            done = subprocess.run([tool] + list(args), executable=os.path.join(native_dir, tool),
                                  cwd=folder, env=environment, stdin=subprocess.DEVNULL,
                                  capture_output=True, timeout=600)
        finally:
            if script is not None:
                os.remove(script_file)
        after = files_in(folder)
        changed = {name: data for name, data in after.items() if files.get(name) != data}
        return {"status": done.returncode, "stdout": done.stdout.decode("utf-8", "replace"),
                "stdoutBytes": done.stdout,
                "stderr": done.stderr.decode("utf-8", "replace"), "files": changed}
