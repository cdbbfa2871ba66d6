# The libraries each benchmark program links (one line a program).
set(TV_BENCH_DEPS_bench_memory tv_valuecore)
