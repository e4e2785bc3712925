# A second build of the whole program and its tests with AddressSanitizer and UBSan, in its own
# folder, whose whole test suite runs after the ordinary one. A leak fails the test that leaks;
# the only leaks forgiven are those inside the libraries under us, each listed with its reason
# in tests/soak/lsan.supp. Every program of this build also carries the AddressSanitizer options
# it needs whatever its environment (tests/soak/SanitizerDefaults.cpp), which the ASAN_OPTIONS
# here add to. The soak runs its full count here too (about half a minute); set SOAK_EVENTS to
# change it.
ASANBUILD := build/asan
SANITIZER_ENV := QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy \
    ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1 \
    LSAN_OPTIONS=suppressions=$(CURDIR)/tests/soak/lsan.supp:print_suppressions=0 \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

.PHONY: test-sanitize
test-extra:: test-sanitize

test-sanitize: deps ## build in build/asan with AddressSanitizer and UBSan and run every test
	cmake -S . -B $(ASANBUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFIGURETAS_SANITIZE=ON -DFIGURETAS_BENCHMARKS=OFF \
	    -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
	cmake --build $(ASANBUILD)
	cd $(ASANBUILD) && $(SANITIZER_ENV) ctest --output-on-failure --timeout 900 -j2
