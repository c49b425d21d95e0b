// The executor's fast paths against its ordinary forms: every program gives the same result, or the same
// error at the same position, with the fast paths off and on.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "LanguageFixture.h"
#include "script/Code_Exec.h"

namespace {

// Each program exercises a fast path and the cases where it must fall back: unset variables, strings where
// reals were expected, operator errors, globalvar names, breaks and continues, and with.
constexpr const char* kPrograms[] = {
    // Counting loops, their conditions and steps.
    "var i, s; s = 0; for (i = 0; i < 10; i += 1) s += i; return s;",
    "var i, s; s = 0; for (i = 10; i >= 0; i -= 3) s = s * 2 + i; return s;",
    "var i, n; n = 0; for (i = 0; i != 5.5; i += 0.5) { n += 1; if (n > 100) break; } return n * 100 + i;",
    "var i, n; n = 3; for (i = 0; i <= n; i += 1) { n = n - 0.5; } return i * 10 + n;",
    "var i; for (i = 0; i < 3; i += 1) { i = 'x'; } return i;",
    "var i, k; k = 'a'; for (i = 0; i < 3; i += k) {} return i;",
    "var i, s; s = 0; for (i = 0; i < 10; i += 1) { if (i mod 3 == 0) continue; if (i > 7) break; s += i; } "
    "return s;",
    "var i; for (i = 0; i = 0; i += 1) {} return i;",
    "var i; for (i = 0; i < 5; i += 1) { if (i == 3) exit; } return i;",
    "var i, s; s = ''; for (i = 0; i < 3; i += 1) s += string(i); return s;",
    // Other loops and their status.
    "var n, i; n = 0; i = 0; while (true) { i += 1; if (i mod 2) continue; n += i; if (i > 10) break; } return n;",
    "var i; i = 0; do { i += 1; if (i == 2) continue; } until (i >= 5); return i;",
    "var n; n = 0; repeat (5) { n += 2; if (n > 6) break; } return n;",
    "var n; n = 0; repeat ('a') n += 1; return n;",
    "while ('a') {}",
    "var i; i = 0; do i += 1; until ('x');",
    // Operators on reals and strings, and their errors.
    "var a, b; a = 7; b = -3; return (a mod b) + (-a div 2) + (a << 2) + (-1 >> 60) + (~a) + !0.4 + !0.5 - -a;",
    "var a; a = 7; return (a & 3) | (a ^ 12) + (a && 0) + (a || 0) + (a ^^ 1) + (a > 6.5) + (a <= 7) + (a <> 7);",
    "var a; a = 1; return a / 0;",
    "var a; a = 1; return a mod 0;",
    "var a; a = 1; return a div 0;",
    "var s; s = 'ab'; return s + s * 2;",
    "var s; s = 'ab'; return 3 * s + s;",
    "var s; s = 'a'; return (s < 'b') + (s == 'a') + (s != 'a') + ('b' >= s);",
    "var s; s = 'a'; return s < 1;",
    "var s; s = 'a'; return -s;",
    "var s; s = 'a'; return !s;",
    "var a; a = 2; a *= 3; a -= 1; a /= 2; a |= 8; a &= 12; a ^= 5; a += 0.25; return a;",
    "var a; a = 2; a /= 0; return a;",
    "var s; s = 'a'; s += 'b'; s *= 2; return s;",
    "var a; a += 1; return a;",
    "return undefined_name + 1;",
    // Arrays of locals and their indices.
    "var a; a[2] = 7; a[0] = a[2] * 2; return a[0] + a[1] + a[2];",
    "var a, i; for (i = 0; i < 5; i += 1) a[i, i + 1] = i * i; return a[3, 4] + a[4, 5] + a[0, 1];",
    "var a; a['x'] = 1; return a;",
    "var a; a[-1] = 1; return a;",
    "var a; a[1] = 1; return a[-1];",
    "var a; a[1] = 1; return a[5];",
    "var a; a[32000] = 1; return a;",
    "var a, i; i = 1.5; a[i] = 3; a[2.5] = 4; return a[2] * 10 + a[i];",
    // Variables of self, other, global and globalvar names.
    "zz = 5; self.zz += 2; return zz * 10 + self.zz;",
    "zz = 1; zz += 'a';",
    "globalvar gv; gv = 3; zz = gv + 1; gv += 1; return zz * 10 + global.gv + gv;",
    "global.gw = 4; gw = 5; return global.gw * 10 + gw;",
    "zz = 'a'; return zz + 'b';",
    "other.zz = 2; zz = 3; return other.zz * 10 + zz;",
    "x = 3; y = x * 2; x += 1.5; return x + y;",
    "with (all) zz = 7; return zz + other.zz;",
    "with (all) { if (zz == 7) break; zz = 7; } return zz;",
    "with (other) { zz = 9; continue; } return other.zz;",
    "with (noone) zz = 1; return 0;",
    "with ('a') {}",
    "all.zz = 4; (all).zz += 1; return zz + other.zz;",
    // Scripts and their arguments.
    "return sum(2, 3) + sum(0.5, 0.25);",
    "return sum('a', 'b');",
    "return sum('a', 1);",
    "return twice(4) + twice(-1.5);",
    "return count_to(5);",
    // switch and conditions.
    "var a; a = 2; switch (a) { case 1: return 'one'; case 2: a += 10; case 3: a += 100; break; default: a = 0; } "
    "return a;",
    "var a; a = 'x'; if (a) return 1;",
    "var a; a = 0.5; if (a) return 1 else return 2;",
};

class FastPaths : public LanguageFixture {
 protected:
  void TearDown() override {
    SetExecutorFastPaths(true);
    LanguageFixture::TearDown();
  }

  // The program's outcome as text, run for a fresh self and other, with fresh globals and scripts loaded anew
  // (the switch applies to codes run for the first time).
  std::string Outcome(const std::string& text, bool fast) {
    SetExecutorFastPaths(fast);
    EXPECT_TRUE(LoadScripts({{{"sum", "return argument0 + argument1;"}},
                             {{"twice", "var r; r = argument0; r += argument[0]; return r;"}},
                             {{"count_to", "var i, n; n = 0; for (i = 0; i < argument0; i += 1) n += i; return n;"}}}));
    self->locals.Clear();
    other->locals.Clear();
    ResetGlobalVariables();
    const RunOutcome out = Run(text);
    if (!out.compiled || !out.ok) return "error at " + std::to_string(out.position) + ": " + out.error;
    if (out.result.IsString()) return "string '" + out.result.string + "'";
    char real[64];
    std::snprintf(real, sizeof real, "%.17g", out.result.real);
    return std::string("real ") + real;
  }
};

TEST_F(FastPaths, OffAndOnGiveTheSameResultsAndErrors) {
  for (const char* program : kPrograms) {
    const std::string fast = Outcome(program, true);
    EXPECT_EQ(Outcome(program, false), fast) << program;
  }
}

}  // namespace
