# Real-window tests on their own, and the start-up time per audio setup (numbers only).
.PHONY: e2e measure-startup

e2e: deps
	cmake -S . -B $(TESTBUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(TESTBUILD)
	cd $(TESTBUILD) && ctest --output-on-failure --timeout 600 -L e2e -j2

measure-startup: build
	/usr/bin/python3 tests/e2e/measure_startup.py $(RELEASE)/FIGURETAS 20
