# Real-window tests on their own, and the start-up time per sound setup (numbers only), which
# the benchmarks' start-up timer measures.
.PHONY: e2e measure-startup

e2e: deps ## build in build/test and run only the real-window tests
	cmake -S . -B $(TESTBUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(TESTBUILD)
	cd $(TESTBUILD) && ctest --output-on-failure --timeout 600 -L e2e -j2

measure-startup: deps ## time the start-up under each sound setup
	/usr/bin/python3 bench/run-bench --build $(BENCHBUILD) --only audio --runs 20 --cpus $(BENCH_CPUS)
