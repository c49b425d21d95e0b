/* A native library for the tests and benchmarks of external calls and extension packages. Its functions
   show what they received: string results describe the arguments in order, real results weigh each
   argument by its position, so that a lost, swapped or mistyped argument changes the result. */
#include <ctype.h>
#include <stdio.h>
#include <string.h>

static char described[512];
static int calls;

static void add_string(const char* s) {
  strncat(described, "s:", sizeof described - strlen(described) - 1);
  strncat(described, s, sizeof described - strlen(described) - 1);
  strncat(described, ";", sizeof described - strlen(described) - 1);
}

static void add_real(double r) {
  char text[64];
  snprintf(text, sizeof text, "r:%g;", r);
  strncat(described, text, sizeof described - strlen(described) - 1);
}

#define TYPE_s const char*
#define TYPE_r double
#define ADD_s add_string
#define ADD_r add_real
/* Every mix of string and real arguments in a function of four; the name spells the types in order. */
#define MIX(a, b, c, d)                                                         \
  const char* mix_##a##b##c##d(TYPE_##a w, TYPE_##b x, TYPE_##c y, TYPE_##d z) { \
    ++calls;                                                                    \
    described[0] = 0;                                                           \
    ADD_##a(w);                                                                 \
    ADD_##b(x);                                                                 \
    ADD_##c(y);                                                                 \
    ADD_##d(z);                                                                 \
    return described;                                                           \
  }
MIX(r, r, r, r) MIX(r, r, r, s) MIX(r, r, s, r) MIX(r, r, s, s)
MIX(r, s, r, r) MIX(r, s, r, s) MIX(r, s, s, r) MIX(r, s, s, s)
MIX(s, r, r, r) MIX(s, r, r, s) MIX(s, r, s, r) MIX(s, r, s, s)
MIX(s, s, r, r) MIX(s, s, r, s) MIX(s, s, s, r) MIX(s, s, s, s)

double add2(double a, double b) { return a + b; }

double no_arguments(void) { return 42; }

/* The sum of each argument times its position (1 and up). */
double weighted11(double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8,
                  double a9, double a10, double a11) {
  return a1 + 2 * a2 + 3 * a3 + 4 * a4 + 5 * a5 + 6 * a6 + 7 * a7 + 8 * a8 + 9 * a9 + 10 * a10 + 11 * a11;
}

double weighted16(double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8,
                  double a9, double a10, double a11, double a12, double a13, double a14, double a15, double a16) {
  return weighted11(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11) + 12 * a12 + 13 * a13 + 14 * a14 + 15 * a15 +
         16 * a16;
}

const char* null_string(void) { return NULL; }

/* Writes into its argument: the text in capitals; gives the length. */
double shout(char* text) {
  ++calls;
  double length = 0;
  for (; *text; ++text, ++length) *text = (char)toupper((unsigned char)*text);
  return length;
}

const char* greet(const char* name) {
  ++calls;
  snprintf(described, sizeof described, "hello %s", name);
  return described;
}

double counted(double x) {
  ++calls;
  return x;
}

/* How many calls of the counting functions there were. */
double call_count(void) { return calls; }
