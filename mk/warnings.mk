# The program built as its users build it, with every warning an error: as `make build` and
# `make run` build it (Release), and as `make deb` builds it (build type None and the flags
# dpkg-buildflags gives under debian/rules's DEB_BUILD_MAINT_OPTIONS). The test build
# (build/test, RelWithDebInfo) differs from both in optimisation, assertions and hardening,
# and each of these lets GCC find warnings of its own (GCC 12's -Wrestrict shows at -O3 only).
# Only the program is built, each configuration in a folder of its own under build/warnings.
WARNBUILD := build/warnings
# debian/rules says how the package is configured and hardened: read from it, not copied.
DEB_MAINT_OPTIONS = $(shell sed -n 's/^export DEB_BUILD_MAINT_OPTIONS *= *//p' debian/rules)
DEB_CONFIGURE_OPTIONS = $(shell sed -n 's/^[[:space:]]*dh_auto_configure -- //p' debian/rules)
deb_flags = $(shell DEB_BUILD_MAINT_OPTIONS='$(DEB_MAINT_OPTIONS)' dpkg-buildflags --get $(1))

.PHONY: test-warnings
# debhelper gives CMake the preprocessor flags within the compiler flags, as here.
test-warnings: deps ## build the program as `make build` and `make deb` do, every warning an error, in build/warnings
	cmake -S . -B $(WARNBUILD)/release $(CMAKE_GEN) $(RELEASE_OPTIONS) -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
	cmake --build $(WARNBUILD)/release --target FIGURETAS
	cmake -S . -B $(WARNBUILD)/package $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=None $(DEB_CONFIGURE_OPTIONS) \
	    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
	    -DCMAKE_C_FLAGS="$(call deb_flags,CFLAGS) $(call deb_flags,CPPFLAGS)" \
	    -DCMAKE_CXX_FLAGS="$(call deb_flags,CXXFLAGS) $(call deb_flags,CPPFLAGS)" \
	    -DCMAKE_EXE_LINKER_FLAGS="$(call deb_flags,LDFLAGS)" -DCMAKE_SHARED_LINKER_FLAGS="$(call deb_flags,LDFLAGS)"
	cmake --build $(WARNBUILD)/package --target FIGURETAS
