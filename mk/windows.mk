# The Windows build: cross-built here with MinGW-w64 against Qt, SDL and GoogleTest built from
# Debian's own sources into WINDOWS_CACHE (scripts/windows-deps, keyed by versions and options,
# outside the clone like the Debian 13 system), and run under Wine.
#
# `make windows` makes build/windows/figuretas-VERSION-setup.exe and
# build/windows/figuretas-VERSION-windows.zip; `make test-windows` builds them and runs the
# Windows build's tests under Wine, each Windows program with a fresh Wine prefix and an Xvfb
# display of its own.
WINDOWS_CACHE ?= $(or $(XDG_CACHE_HOME),$(HOME)/.cache)/figuretas/windows
WINDOWS_OUT := build/windows
WINDOWS_TREE := $(WINDOWS_OUT)/tree
WINDOWS_VERSION = $(shell sed -n 's/^project.FIGURETAS VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

.PHONY: windows windows-build test-windows

# Configured on every run, since the cache's folder changes with its keys; Ninja rebuilds
# only what changed.
windows-build: deps ## cross-build the Windows program and its tests in build/windows/tree (no packages)
	$(INSTALL_DEPS) windows
	@set -e; mkdir -p $(WINDOWS_OUT); start=$$(date +%s); \
	deps=$$(./scripts/windows-deps "$(WINDOWS_CACHE)"); \
	echo "windows: the libraries were ready after $$(($$(date +%s) - start)) s"; \
	cmake -S . -B $(WINDOWS_TREE) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DFIGURETAS_WERROR=ON \
	    -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake -DFIGURETAS_WINDOWS_DEPS="$$deps" \
	    -DFIGURETAS_DEBIAN_BUILD=$(CURDIR)/$(TESTBUILD) >$(WINDOWS_OUT)/configure.log \
	    || { cat $(WINDOWS_OUT)/configure.log; exit 1; }; \
	cmake --build $(WINDOWS_TREE)

windows: windows-build ## the Windows installer and portable zip in build/windows (cross-built, Qt and SDL cached in ~/.cache)
	packaging/windows/make-packages $(WINDOWS_TREE) $(WINDOWS_OUT) $(WINDOWS_VERSION)

# The Windows tests compare with the Debian build of the same tree (build/test), which
# `make test` has built before its extra stages. The recipe is Debian 12's (its Qt 6.4 tools,
# MinGW's GCC 12, Wine 8); on another system the stage says so and does nothing.
WINDOWS_ON_DEBIAN12 := $(shell . /etc/os-release 2>/dev/null; [ "$$ID $$VERSION_ID" = "debian 12" ] && echo yes)
test-extra:: test-windows

ifeq ($(WINDOWS_ON_DEBIAN12),yes)
test-windows: export FIGURETAS_REQUIRE_BMPSUITE := 1
# The unit suites (the drawing, the codec and the Windows file layer, the working folder, one
# program per folder, the sound mixer) and the real-window tests run in one Wine session. Two
# cases of the working folder need what nothing makes for root but a mount, a portable copy on
# a read-only place and a Pictures folder on another disk: tests/unit/place/windows/with-own-mounts
# runs the session in a mount namespace of its own that has both, gone when it ends.
WINDOWS_READ_ONLY := $(CURDIR)/$(WINDOWS_OUT)/portable-read-only
WINDOWS_OTHER_DISK := $(CURDIR)/$(WINDOWS_OUT)/other-disk
test-windows: windows ## build the Windows packages and run all the Windows build's tests under Wine
	@rm -rf $(WINDOWS_OUT)/session $(WINDOWS_READ_ONLY) $(WINDOWS_OTHER_DISK); start=$$(date +%s); \
	mkdir -p $(WINDOWS_READ_ONLY)/Figuretas/bases $(WINDOWS_OTHER_DISK); \
	printf 'Figuretas portátil.\r\n' >$(WINDOWS_READ_ONLY)/Figuretas/PORTABLE.txt; \
	cp data/bases/blanco.bmp data/bases/CLICK.WAV $(WINDOWS_READ_ONLY)/Figuretas/bases/; \
	sh tests/unit/place/windows/with-own-mounts $(WINDOWS_READ_ONLY) $(WINDOWS_OTHER_DISK) \
	    tests/windows/wine-session $(WINDOWS_OUT)/session -- \
	    sh -c 'cd $(WINDOWS_TREE) && ctest --output-on-failure --timeout 600 -j2'; \
	status=$$?; \
	echo "test-windows: the Windows tests took $$(($$(date +%s) - start)) s"; \
	exit $$status

# Under Wine, in a session of its own: the start-up to the first complete frame beside a bare
# Qt window of the same Qt, and the packages' sizes. The probe is the Debian benchmarks' own.
.PHONY: bench-windows
bench: bench-windows
bench-windows: windows ## the Windows build's start-up under Wine and the packages' sizes (part of make bench)
	cmake -S . -B $(BENCHBUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BENCHBUILD) --target startup_probe
	@rm -rf $(WINDOWS_OUT)/bench-session
	tests/windows/wine-session $(WINDOWS_OUT)/bench-session -- \
	    /usr/bin/python3 bench/windows_startup.py --probe $(CURDIR)/$(BENCHBUILD)/bench/startup/startup_probe \
	    --wine-run $(CURDIR)/$(WINDOWS_TREE)/wine-run --program $(CURDIR)/$(WINDOWS_TREE)/FIGURETAS.exe \
	    --bare $(CURDIR)/$(WINDOWS_TREE)/bench/startup/bare_qt_window.exe \
	    --packages $(CURDIR)/$(WINDOWS_OUT) --version $(WINDOWS_VERSION) --runs $(BENCH_RUNS)
else
test-windows:
	@. /etc/os-release; echo "test-windows: this is $${PRETTY_NAME:-not Debian 12}, not Debian 12: no Windows build"
bench-windows:
	@echo "bench-windows: not Debian 12: no Windows build"
endif
