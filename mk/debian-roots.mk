# Throwaway Debian systems that scripts/debian-root makes and keeps in DEBIAN_ROOTS, one folder
# per release named by its code name (bookworm, trixie), each made again when the list of its
# packages changes. (The folder debian13 there is the older layout's, which nothing uses now.)
# Each run there starts from the system as it was made and leaves it so; this machine's own
# installed packages are never changed.
# - On Debian 12, `make test` also builds and runs the ordinary suite inside a Debian 13
#   system that has every group of scripts/install-deps but the Windows build's, with the package built here
#   (`make deb`) as the package test's package: one package for both. The sanitizer build and
#   the fuzzing stay on this system. A test that cannot work inside that system carries the
#   CTest label host-only, with the reason beside it in its CMakeLists.txt; the run there names
#   each test it leaves out.
# - On Debian 12 and 13, the package built here is installed with apt-get, started for a new
#   user and purged in a system of this machine's own release, which holds only what a
#   real-window test and a package check need (groups xserver and package-check): the
#   package's own dependencies must bring the rest.
DEBIAN_ROOTS ?= $(or $(XDG_CACHE_HOME),$(HOME)/.cache)/figuretas
DEBIAN13_CACHE ?= $(DEBIAN_ROOTS)/trixie
# "12 bookworm" on Debian 12: the release's number and code name.
HOST_DEBIAN := $(shell . /etc/os-release 2>/dev/null; [ "$$ID" = debian ] && echo "$$VERSION_ID $$VERSION_CODENAME")
HOST_DEBIAN_CACHE ?= $(DEBIAN_ROOTS)/$(word 2,$(HOST_DEBIAN))
# Inside, as the real-window tests' CMakeLists.txt sets it for them.
PACKAGE_TEST_ENV = FIGURETAS_PACKAGE=/srv/figuretas/package/$(notdir $(DEB_FILE)) \
    FIGURETAS_DATA=/srv/figuretas/checkout/data/bases PYTHONPATH=/srv/figuretas/checkout/tests PYTHONDONTWRITEBYTECODE=1

# $(call in_debian_root,STAGE,RELEASE,CACHE,GROUPS,COMMAND): COMMAND in that system, as root
# (through sudo when not root), with the package built here, and the time it took.
in_debian_root = @start=$$(date +%s); \
	sudo=""; if [ "$$(id -u)" -ne 0 ]; then \
	    echo "$(1): the Debian system is made and entered as root: asking sudo" >&2; sudo=sudo; fi; \
	$$sudo ./scripts/debian-root $(2) "$(3)" "$(4)" "$(DEB_FILE)" -- $(5); \
	status=$$?; \
	echo "$(1): the run in the Debian $(2) system took $$(($$(date +%s) - start)) s"; \
	exit $$status

.PHONY: test-debian13 test-debian-package
test-extra:: test-debian13 test-debian-package

ifeq ($(word 1,$(HOST_DEBIAN)),12)
test-debian13: deps deb ## on Debian 12, the suite and the package test again in a Debian 13 system kept in ~/.cache
	$(call in_debian_root,test-debian13,trixie,$(DEBIAN13_CACHE),$(DEPS_GROUPS),\
	    env FIGURETAS_PACKAGE=/srv/figuretas/package/$(notdir $(DEB_FILE)) \
	    make --no-print-directory test-suite SUITE_EXCLUDE=host-only)
else
test-debian13:
	@. /etc/os-release; echo "test-debian13: this is $${PRETTY_NAME:-not Debian 12}, not Debian 12: no second system is made"
endif

ifneq ($(filter 12 13,$(word 1,$(HOST_DEBIAN))),)
test-debian-package: deb ## install, start and purge the package in a throwaway system of this Debian release kept in ~/.cache
	$(call in_debian_root,test-debian-package,$(word 2,$(HOST_DEBIAN)),$(HOST_DEBIAN_CACHE),xserver package-check,\
	    env $(PACKAGE_TEST_ENV) python3 tests/e2e/test_debian_package.py)
else
test-debian-package:
	@. /etc/os-release; echo "test-debian-package: this is $${PRETTY_NAME:-not Debian}, not Debian 12 or 13: the package is not installed anywhere"
endif
