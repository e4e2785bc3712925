"""What the real-window tests and the benchmarks share: a private X server, the program in a
prepared working folder, private sound servers, and helper processes that end with the run
that started them, each in a process group of its own."""
