# Debian 13 as well as Debian 12. On Debian 12, `make test` also builds and runs the ordinary
# suite inside a Debian 13 system that scripts/debian13-root makes and keeps in DEBIAN13_CACHE,
# with the package built here (`make deb`) as the package test's package: one package for
# both. The sanitizer build and the fuzzing stay on this system. On any other system the suite
# has already run on the system itself, and this stage says so and does nothing.
# A test that cannot work inside that system carries the CTest label host-only, with the reason
# beside it in its CMakeLists.txt; the run there names each test it leaves out.
DEBIAN13_CACHE ?= $(or $(XDG_CACHE_HOME),$(HOME)/.cache)/figuretas/debian13
DEBIAN13_PACKAGE = $(DEBBUILD)/figuretas_$(shell dpkg-parsechangelog -S Version)_$(shell dpkg-architecture -qDEB_HOST_ARCH).deb

.PHONY: test-debian13
test-extra:: test-debian13

ON_DEBIAN12 := $(shell . /etc/os-release 2>/dev/null; [ "$$ID $$VERSION_ID" = "debian 12" ] && echo yes)
ifeq ($(ON_DEBIAN12),yes)
test-debian13: deps deb ## on Debian 12, the suite and the package test again in a Debian 13 system kept in ~/.cache
	@start=$$(date +%s); \
	sudo=""; if [ "$$(id -u)" -ne 0 ]; then \
	    echo "test-debian13: the Debian 13 system is made and entered as root: asking sudo" >&2; sudo=sudo; fi; \
	$$sudo ./scripts/debian13-root "$(DEBIAN13_CACHE)" "$(DEBIAN13_PACKAGE)" -- \
	    env FIGURETAS_PACKAGE=/srv/figuretas/package/$(notdir $(DEBIAN13_PACKAGE)) \
	    make --no-print-directory test-suite SUITE_EXCLUDE=host-only; \
	status=$$?; \
	echo "test-debian13: the run on Debian 13 took $$(($$(date +%s) - start)) s"; \
	exit $$status
else
test-debian13:
	@. /etc/os-release; echo "test-debian13: this is $${PRETTY_NAME:-not Debian 12}, not Debian 12: no second system is made"
endif
