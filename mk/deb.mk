# The Debian package, built with Debian's own tools from a clean copy of the tree in
# build/deb and checked with lintian: `make deb` gives build/deb/figuretas_<version>_<arch>.deb.
DEBBUILD := build/deb

.PHONY: deb
deb: deps ## build and lintian-check the Debian package in build/deb
	rm -rf $(DEBBUILD)
	./packaging/build-deb . $(DEBBUILD)
