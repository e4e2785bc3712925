# The front door. `make run` builds and starts the program in a prepared working folder;
# `make test` installs what is missing, builds and runs every test headless.

RELEASE := build/release
TESTBUILD := build/test
WORKDIR := $(RELEASE)/work
CMAKE_GEN := -G Ninja

.PHONY: deps run build test install clean

deps:
	./scripts/install-deps

build: deps
	cmake -S . -B $(RELEASE) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(RELEASE)

# The working folder holds the installed data in bases/ and the user's drawings in Dibujos/.
# The data files are refreshed on every run; the undo snapshot and the drawings stay.
run: build
	mkdir -p $(WORKDIR)/bases $(WORKDIR)/Dibujos
	cp data/bases/* $(WORKDIR)/bases/
	cd $(WORKDIR) && ../FIGURETAS

# Every test runs here: one that needs the BMP suite fails when it is missing, not skips.
test: export FIGURETAS_REQUIRE_BMPSUITE := 1
test: deps
	cmake -S . -B $(TESTBUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFIGURETAS_WERROR=ON
	cmake --build $(TESTBUILD)
	cd $(TESTBUILD) && QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy \
	    ctest --output-on-failure --timeout 600 -j2
	$(MAKE) --no-print-directory test-extra

# Areas that add test stages (sanitizers, fuzzing) hang them on this target in mk/*.mk.
.PHONY: test-extra
test-extra::
	@true

PREFIX ?= /usr/local
install: build
	cmake --install $(RELEASE) --prefix $(PREFIX)

clean:
	rm -rf build

-include mk/*.mk
