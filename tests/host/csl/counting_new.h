#pragma once
// Counts the heap allocations that go through the global operator new, per
// thread, for checks that a steady frame allocates nothing. counting_new.cpp
// replaces the global operator new and delete: link it into the program.
// malloc from C libraries (the OpenGL driver, libpng) is not counted.

namespace xwemp::counting_new {
// Allocations made so far by the calling thread.
long long allocations();
} // namespace xwemp::counting_new
