# `make bench`: builds a Release tree in build/bench, installs what the benchmarks need, and
# prints one table: start-up and memory against a bare Qt window and the peer programs,
# handler latency, the other areas' benchmarks, and callgrind instruction counts.
# BENCH_RUNS start-ups of each program and BENCH_REPS repetitions of each handler.

BENCHBUILD := build/bench
BENCH_RUNS ?= 15
BENCH_REPS ?= 9
# The X server and the timed programs share two CPUs, like a two-core school computer;
# "all" lets them use every CPU, or name the CPUs as taskset does ("2,3").
BENCH_CPUS ?= auto
# Tools the benchmarks run; the libraries they build with come from scripts/install-deps.
BENCH_PACKAGES := xvfb valgrind libxcb1-dev libbenchmark-dev
# Peer programs to compare with. Either may fail to install (or take too long); it is then
# left out of the table with a note.
BENCH_PEERS := mtpaint kolourpaint
BENCH_PEER_INSTALL_SECONDS ?= 600

.PHONY: bench bench-deps
bench-deps: deps
	@sudo=""; [ "$$(id -u)" -eq 0 ] || sudo=sudo; \
	missing=""; \
	for p in $(BENCH_PACKAGES) $(BENCH_PEERS); do \
	    dpkg-query -W -f='$${Status}' "$$p" 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	[ -z "$$missing" ] && exit 0; \
	echo "bench-deps: installing$$missing" >&2; \
	export DEBIAN_FRONTEND=noninteractive; \
	$$sudo apt-get update -qq || true; \
	for p in $(BENCH_PACKAGES); do \
	    case " $$missing " in *" $$p "*) $$sudo apt-get install -y -qq --no-install-recommends "$$p" ;; esac; \
	done; \
	for p in $(BENCH_PEERS); do \
	    case " $$missing " in *" $$p "*) \
	        timeout $(BENCH_PEER_INSTALL_SECONDS) $$sudo apt-get install -y -qq "$$p" \
	            || echo "bench-deps: $$p could not be installed; it is left out" >&2 ;; \
	    esac; \
	done

bench: bench-deps
	/usr/bin/python3 bench/run-bench --build $(BENCHBUILD) --runs $(BENCH_RUNS) --reps $(BENCH_REPS) --cpus $(BENCH_CPUS)
