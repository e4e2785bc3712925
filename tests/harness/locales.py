"""A locale the machine may not have generated yet, made for one run without touching the
system's own locales."""

import os

from harness.processes import run


def installed(name):
    """Whether glibc finds the locale (es_ES.UTF-8, say) among the machine's own."""
    listed = run(["locale", "-a"]).stdout.decode(errors="replace").split()
    language, _, codeset = name.partition(".")
    # `locale -a` writes the codeset in lower case without dashes: es_ES.utf8.
    return f"{language}.{codeset.lower().replace('-', '')}" in listed or name in listed


def environment_for(name, folder):
    """The variables that make a program run in the locale: LANG, and when the machine lacks
    the locale, LOCPATH naming a copy compiled into folder with localedef. The copy works
    for root and any user alike and leaves the machine as it was."""
    env = {"LANG": name}
    if not installed(name):
        language, _, codeset = name.partition(".")
        os.makedirs(folder, exist_ok=True)
        done = run(["localedef", "-i", language, "-f", codeset, os.path.join(folder, name)], timeout=120)
        env["LOCPATH"] = folder
        if charmap(env) != codeset:
            raise RuntimeError(f"localedef could not make {name}: {done.stderr.decode(errors='replace')}")
    return env


def charmap(env):
    """The character set a program started with env gets: UTF-8 once the locale is found."""
    done = run(["locale", "charmap"], env=dict({"PATH": os.environ.get("PATH", "/usr/bin:/bin")}, **env))
    return done.stdout.decode().strip()
