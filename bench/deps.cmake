# The libraries each benchmark program links (one line a program).
set(TV_BENCH_DEPS_bench_memory tv_valuecore)
set(TV_BENCH_DEPS_bench_lexer tv_interpreter)
set(TV_BENCH_DEPS_bench_encodings plat_text)
set(TV_BENCH_DEPS_bench_chunks tv_valuecore)
set(TV_BENCH_DEPS_bench_cells tv_valuecore tv_objectrefs)
set(TV_BENCH_DEPS_bench_decimal tv_cocoabridge plat_foundation)
set(TV_BENCH_DEPS_bench_byteorder tv_recordstore tv_testing_bytes)
set(TV_BENCH_DEPS_bench_store tv_recordstore tv_testing_store)
