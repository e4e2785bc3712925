# The drawing, files and system libraries built for 64-bit Windows with MinGW-w64, core only (no
# Qt, no SDL), and their unit suites run under Wine: the codec's and the drawing's tests as on
# Linux, the Windows file layer's own, and one program per folder between real processes. Everything lives in build/windows-files: GoogleTest built there
# from Debian's sources with the same compiler, and a fresh Wine prefix for every run, made
# before configuring because listing the tests already runs them under Wine. Wine's server is
# kept inside too (its socket follows TMPDIR) and is ended when the run ends, pass or fail.
# The programs are linked statically, so that Wine needs no MinGW runtime DLLs beside them, and
# with GCC's stack-protector library, which the fortified test build's checks call into.

WINFILES := build/windows-files
WINFILES_BUILD := $(WINFILES)/build
WINFILES_GTEST := $(WINFILES)/deps/gtest
WINFILES_PREFIX := $(CURDIR)/$(WINFILES)/wineprefix
WINFILES_TMP := $(CURDIR)/$(WINFILES)/wine-tmp
WINFILES_TOOLCHAIN := $(CURDIR)/cmake/mingw-w64-x86_64.cmake
# The packages this stage needs, installed when missing (Debian 12: Wine 8, 64-bit only).
WINFILES_PACKAGES := g++-mingw-w64-x86-64-posix mingw-w64-tools wine64 wine googletest cmake ninja-build
# Wine with no display, no desktop integration and no prompt to install Mono or Gecko, which
# would open windows; quiet unless something fails. The same words prefix every Wine command
# here and make the emulator CMake runs the tests with.
WINFILES_WINE := env -u DISPLAY -u WAYLAND_DISPLAY WINEPREFIX=$(WINFILES_PREFIX) TMPDIR=$(WINFILES_TMP) \
    WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=
winfiles_empty :=
winfiles_space := $(winfiles_empty) $(winfiles_empty)
WINFILES_EMULATOR := $(subst $(winfiles_space),;,$(strip $(WINFILES_WINE)));wine
# Runs the rest of a recipe line with one Wine server, and Wine's own services, up until the
# line ends, pass or fail. Started here with their output going nowhere: Wine starts its services
# from the first program that needs them, and they would inherit that test's output, which CTest
# then waits on until they end, that is for ever. A server that ended itself when idle would
# take its services with it and start them again from some later test.
WINFILES_WITH_SERVER := trap '$(WINFILES_WINE) wineserver -k; $(WINFILES_WINE) wineserver -w' EXIT; \
    $(WINFILES_WINE) wineserver -p && $(WINFILES_WINE) wineboot >/dev/null 2>&1 &&

# The packages are checked on every run, as `make deps` checks the others.
.PHONY: test-windows-files windows-files-build
windows-files-deps:
	@missing=$$(for p in $(WINFILES_PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | \
	    grep -q '^install ok installed$$' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	    $$([ "$$(id -u)" -eq 0 ] || echo sudo) apt-get install -y -o DPkg::Lock::Timeout=600 $$missing; fi

$(WINFILES_GTEST)/lib/libgtest.a:
	cmake -S /usr/src/googletest -B $(WINFILES)/gtest-build $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release \
	    -DCMAKE_TOOLCHAIN_FILE=$(WINFILES_TOOLCHAIN) -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON \
	    -DCMAKE_INSTALL_PREFIX=$(CURDIR)/$(WINFILES_GTEST)
	cmake --build $(WINFILES)/gtest-build
	cmake --install $(WINFILES)/gtest-build

windows-files-build: windows-files-deps $(WINFILES_GTEST)/lib/libgtest.a ## build the drawing and files library and tests for Windows (MinGW) in build/windows-files
	-$(WINFILES_WINE) wineserver -k 2>/dev/null
	rm -rf $(WINFILES_PREFIX) $(WINFILES_TMP)
	mkdir -p $(WINFILES_TMP)
	$(WINFILES_WINE) wineboot -i >/dev/null 2>&1
	$(WINFILES_WINE) wineserver -w
	cmake -S . -B $(WINFILES_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFIGURETAS_WERROR=ON \
	    -DCMAKE_TOOLCHAIN_FILE=$(WINFILES_TOOLCHAIN) -DFIGURETAS_WINDOWS_DEPS=$(CURDIR)/$(WINFILES)/deps \
	    -DFIGURETAS_CORE_ONLY=ON -DFIGURETAS_BENCHMARKS=OFF -DCMAKE_EXE_LINKER_FLAGS=-static -DCMAKE_CXX_STANDARD_LIBRARIES=-lssp \
	    "-DCMAKE_CROSSCOMPILING_EMULATOR=$(WINFILES_EMULATOR)"
	$(WINFILES_WITH_SERVER) cmake --build $(WINFILES_BUILD)

# Only the unit suites run here, each from its own folder of the build: the build's other tests
# are the host's (Python, make).
# A missing BMP suite fails its tests here, as under make test.
test-windows-files: export FIGURETAS_REQUIRE_BMPSUITE := 1
test-windows-files: windows-files-build ## build for Windows and run the drawing, files and system suites under Wine
	$(WINFILES_WITH_SERVER) status=0; for suite in drawing files system; do \
	    $(WINFILES_WINE) ctest --test-dir $(WINFILES_BUILD)/tests/unit/$$suite --output-on-failure --timeout 300 -j2 \
	        || status=1; done; exit $$status
