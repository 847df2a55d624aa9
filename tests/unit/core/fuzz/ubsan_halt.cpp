// Linked into a fuzz target, this makes undefined behaviour in the code
// under test stop the run like a crash: the libraries are built to report
// it and go on, which a fuzz run would otherwise only print.
extern "C" const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}
