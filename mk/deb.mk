# The Debian package, built with Debian's own tools from a clean copy of the tree in
# build/deb and checked with lintian: `make deb` gives build/deb/figuretas_<version>_<arch>.deb,
# the one file to install or hand on (figuretas-dbgsym_<version>_<arch>.deb beside it holds the
# debugging symbols only). It installs what building and checking a package need, no more.
DEBBUILD := build/deb
DEB_FILE = $(DEBBUILD)/figuretas_$(shell dpkg-parsechangelog -S Version)_$(shell dpkg-architecture -qDEB_HOST_ARCH).deb

.PHONY: deb
deb: ## build and lintian-check the Debian package in build/deb
	$(INSTALL_DEPS) build package package-check
	rm -rf $(DEBBUILD)
	./packaging/build-deb . $(DEBBUILD)
