# `make bench`: builds a Release tree in build/bench and prints one table: start-up and memory
# against a bare Qt window and the peer programs, handler latency, the other areas' benchmarks,
# and callgrind instruction counts. BENCH_RUNS start-ups of each program and BENCH_REPS
# repetitions of each handler. What the benchmarks need comes from scripts/install-deps.

BENCHBUILD := build/bench
BENCH_RUNS ?= 15
BENCH_REPS ?= 9
# The X server and the timed programs share two CPUs, like a two-core school computer;
# "all" lets them use every CPU, or name the CPUs as taskset does ("2,3").
BENCH_CPUS ?= auto
# The peer programs to compare with, listed in bench/budgets.toml. They stay out of
# scripts/install-deps: one of them brings a whole desktop's libraries, which every test run
# would then install, and either may fail to install or take too long; it is then left out
# of the table with a note.
BENCH_PEERS = $(shell /usr/bin/python3 -c 'import tomllib; print(*tomllib.load(open("bench/budgets.toml", "rb"))["peers"]["programs"])')
BENCH_PEER_INSTALL_SECONDS ?= 600

.PHONY: bench bench-peers
bench-peers: deps ## install the peer programs the benchmarks compare with
	@sudo=""; [ "$$(id -u)" -eq 0 ] || sudo=sudo; \
	missing=""; \
	for p in $(BENCH_PEERS); do \
	    dpkg-query -W -f='$${Status}' "$$p" 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	[ -z "$$missing" ] && exit 0; \
	export DEBIAN_FRONTEND=noninteractive; \
	$$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq || true; \
	for p in $$missing; do \
	    echo "bench-peers: installing $$p" >&2; \
	    timeout $(BENCH_PEER_INSTALL_SECONDS) $$sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq "$$p" \
	        || echo "bench-peers: $$p could not be installed; it is left out" >&2; \
	done

bench: bench-peers ## benchmarks in build/bench [BENCH_RUNS=15] [BENCH_REPS=9] [BENCH_CPUS=auto]
	/usr/bin/python3 bench/run-bench --build $(BENCHBUILD) --runs $(BENCH_RUNS) --reps $(BENCH_REPS) --cpus $(BENCH_CPUS)
