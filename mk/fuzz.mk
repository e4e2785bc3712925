# Fuzzing the bitmap reader and writer with libFuzzer, AddressSanitizer and UBSan, in its own
# build folder with clang. `make fuzz` runs for FUZZ_SECONDS on FUZZ_JOBS processes; `make test`
# runs it for a minute. Any crash, leak, timeout or out-of-memory fails the run and leaves the
# input in build/fuzz/crashes/.

FUZZBUILD := build/fuzz
FUZZER := $(FUZZBUILD)/bitmap_fuzzer
FUZZ_SECONDS ?= 300
FUZZ_JOBS ?= 2
# 2048 MiB: the target skips pictures of more than 2^14 pixels, so a run takes a few MiB and
# the sanitizers' own memory; anything near the limit is a leak or a runaway allocation.
# 10 s: no input comes near it unless something loops. 65536 bytes: large enough for every
# header, table and the largest picture the target decodes; longer inputs only slow the search.
FUZZ_OPTIONS := -rss_limit_mb=2048 -timeout=10 -max_len=65536 -detect_leaks=1 \
    -ignore_crashes=0 -ignore_timeouts=0 -ignore_ooms=0

.PHONY: fuzz fuzz-build
fuzz-build: deps ## build the fuzzer in build/fuzz with clang
	CC=clang CXX=clang++ cmake -S tests/fuzz -B $(FUZZBUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DFIGURETAS_FUZZ=ON
	cmake --build $(FUZZBUILD) --target bitmap_fuzzer

fuzz: fuzz-build ## fuzz the BMP reader and writer [FUZZ_SECONDS=300] [FUZZ_JOBS=2]
	rm -rf $(FUZZBUILD)/seeds
	/usr/bin/python3 tests/fuzz/make_seed_corpus.py $(FUZZBUILD)/seeds
	mkdir -p $(FUZZBUILD)/corpus $(FUZZBUILD)/crashes
	$(FUZZER) $(FUZZ_OPTIONS) -fork=$(FUZZ_JOBS) -max_total_time=$(FUZZ_SECONDS) \
	    -artifact_prefix=$(FUZZBUILD)/crashes/ $(FUZZBUILD)/corpus $(FUZZBUILD)/seeds

test-extra::
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=60
