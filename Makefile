# The front door. `make run` builds and starts the program in a prepared working folder;
# `make test` installs what is missing, builds and runs every test headless. `make help`
# lists every target: a rule line that ends in "## text" is listed with that text.
# Each target installs the groups of Debian packages it needs (scripts/install-deps GROUP...):
# building and running the program need a fraction of what the tests need.

RELEASE := build/release
TESTBUILD := build/test
# Outside build/, so that `make clean` never takes the drawings with it.
WORKDIR := work
# Where the working folder was before it moved out of build/.
OLD_WORKDIR := $(RELEASE)/work
CMAKE_GEN := -G Ninja
INSTALL_DEPS := ./scripts/install-deps
# How `make build` configures build/release: the program alone, as a user builds it.
RELEASE_OPTIONS := -DCMAKE_BUILD_TYPE=Release -DFIGURETAS_TESTS=OFF -DFIGURETAS_BENCHMARKS=OFF

.PHONY: help deps run workdir build test install clean

help: ## this list
	@echo "Targets (make TARGET):"
	@awk -F ':.*## ' '/^[a-z][a-z0-9-]*::?[^=]*## / { sub(/:.*/, "", $$1); printf "  %-16s %s\n", $$1, $$2 }' \
	    $(MAKEFILE_LIST)

# Every group but the Windows build's, which only the Windows targets install (mk/windows.mk).
DEPS_GROUPS = $(filter-out windows,$(shell $(INSTALL_DEPS) --groups))
deps: ## install every Debian package the targets need that is missing (scripts/install-deps)
	$(INSTALL_DEPS) $(DEPS_GROUPS)

# Only the program: the tests and benchmarks are built and run in their own trees. What
# building and running need comes first. Configured once: later builds leave it to Ninja,
# which runs CMake again by itself when a CMakeLists.txt changes.
build: ## build the program alone in build/release
	$(INSTALL_DEPS) build run
	test -f $(RELEASE)/build.ninja || cmake -S . -B $(RELEASE) $(CMAKE_GEN) $(RELEASE_OPTIONS)
	cmake --build $(RELEASE) --target FIGURETAS

# The working folder holds the installed data in bases/ and the user's drawings in Dibujos/.
# The data files are refreshed on every run; the undo snapshot and the drawings stay. Drawings
# left in the old working folder under build/ move here, except those whose name is taken.
workdir: ## prepare the working folder work/ (bases/ refreshed, Dibujos/ kept)
	mkdir -p $(WORKDIR)/bases $(WORKDIR)/Dibujos
	cp data/bases/* $(WORKDIR)/bases/
	@if [ -d $(OLD_WORKDIR)/Dibujos ]; then \
	    find $(OLD_WORKDIR)/Dibujos -mindepth 1 -maxdepth 1 -exec mv -n -t $(WORKDIR)/Dibujos {} + ; \
	    rmdir $(OLD_WORKDIR)/Dibujos 2>/dev/null \
	        || echo "make workdir: these drawings stay in $(OLD_WORKDIR)/Dibujos, their names are taken in $(WORKDIR)/Dibujos:" \
	            $$(ls -A $(OLD_WORKDIR)/Dibujos) >&2; \
	fi

run: workdir build ## build and start the program in work/
	cd $(WORKDIR) && ../$(RELEASE)/FIGURETAS

# Every test runs here: one that needs the BMP suite fails when it is missing, not skips.
test: export FIGURETAS_REQUIRE_BMPSUITE := 1
test: test-suite ## build in build/test and run every test, then the extra stages (Debian systems, fuzzing, sanitizers)
	$(MAKE) --no-print-directory test-extra

# The ordinary suite alone, as `make test` runs it before its extra stages; the Debian 13
# system runs it too. SUITE_EXCLUDE, a CTest label, leaves its tests out there, by name.
# First the program is built as `make build` and `make deb` build it, every warning an error
# (`make test-warnings`, mk/warnings.mk).
# The tests' temporary folder (TMPDIR) is the run's own and is checked and removed here when
# ctest ends; anything a test left in it fails the run.
.PHONY: test-suite
test-suite: export FIGURETAS_REQUIRE_BMPSUITE := 1
test-suite: deps test-warnings ## build in build/test and run the ordinary suite only [SUITE_EXCLUDE=label]
	cmake -S . -B $(TESTBUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFIGURETAS_WERROR=ON
	cmake --build $(TESTBUILD)
	$(if $(SUITE_EXCLUDE),cd $(TESTBUILD) && ctest -N -L '^$(SUITE_EXCLUDE)$$' | \
	    sed -n 's/^ *Test *#[0-9]*: /test-suite: left out here (label $(SUITE_EXCLUDE)): /p')
	cd $(TESTBUILD) && { QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy FIGURETAS_TEST_RUNS_ENDED_BY_CALLER=1 \
	    ctest --output-on-failure --timeout 600 -j2 $(if $(SUITE_EXCLUDE),-LE '^$(SUITE_EXCLUDE)$$'); status=$$?; \
	    sh $(CURDIR)/tests/temporary-folders/end-test-runs $$([ $$status -eq 0 ] || echo --after-failure) test-runs \
	    && exit $$status; }

# Areas that add test stages (sanitizers, fuzzing) hang them on this target in mk/*.mk.
.PHONY: test-extra
test-extra:: ## only the stages after the ordinary tests (Debian systems, fuzzing, sanitizers)
	@true

PREFIX ?= /usr/local
install: build ## install the program [PREFIX=/usr/local] [DESTDIR=...]
	cmake --build $(RELEASE) --target figuretas_installed
	cmake --install $(RELEASE) --prefix $(PREFIX)

# The working folder work/ stays, with the drawings in it.
clean: ## remove every build folder (build/), keeping work/
	rm -rf build

-include mk/*.mk
