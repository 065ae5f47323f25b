// The game's numbers are checked as the form's integers are: a result outside the
// width of its type is the runtime's Overflow error, never a wrapped value.
#include "runtime/core/checked.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>

namespace {

using runtime::Int16;
using runtime::Int32;

// Each operation is wrapped in a function so that it runs, and may throw, inside the loop below
// and not while the table is built.
TEST(CheckedTest, ArithmeticOutsideItsWidthRaisesOverflow) {
    struct Case {
        const char* what;
        std::function<void()> op;
        bool overflows;
    };
    const Case cases[] = {
        {"16-bit max",
         [] {
             Int16 v = 32767;
             (void)v;
         },
         false},
        {"16-bit max + 1",
         [] {
             Int16 v = 32767;
             // The first case shows that 32767 itself is accepted, so the error here comes from
             // the step past it.
             v = v + 1;
         },
         true},
        {"16-bit min - 1",
         [] {
             Int16 v = -32768;
             v = v - 1;
         },
         true},
        {"16-bit out of range",
         [] {
             Int16 v = 40000;
             (void)v;
         },
         true},
        {"16-bit product",
         [] {
             // Both factors fit in 16 bits; only the product, 40000, does not.
             Int16 v = 200;
             v = v * 200;
         },
         true},
        {"32-bit max + 1",
         [] {
             Int32 v = std::numeric_limits<std::int32_t>::max();
             v = v + 1;
         },
         true},
        {"32-bit steps * 100 at 21474836",
         [] {
             Int32 v = 21'474'836;
             // Gives 2147483600, which is 47 below the 32-bit maximum; one step more, in the next
             // case, gives 2147483700 and passes it.
             v = v * 100;
         },
         false},
        {"32-bit steps * 100 at 21474837",
         [] {
             Int32 v = 21'474'837;
             v = v * 100;
         },
         true},
        {"position beyond single precision", [] { (void)runtime::toSingle(1e39); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.overflows) {
            try {
                c.op();
                // Reached only if the operation returned normally. It records the failure without
                // leaving the loop, so the remaining cases still run.
                ADD_FAILURE() << "no error";
            } catch (const runtime::RunError& e) {
                // Compares the whole report, so a run-time error of another number fails the case
                // too.
                EXPECT_EQ(e.reportLine(), "Run-time error '6': Overflow");
            }
        } else {
            EXPECT_NO_THROW(c.op());
        }
    }
}

}  // namespace
