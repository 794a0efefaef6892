// SPDX-License-Identifier: GPL-3.0-or-later
// The peer of korvane-table --sweep: reads the same file of segments, a line "A<TAB>B" each, and
// runs GSL's golden section with its bracket search on every line, to a width below 0.01, on J in
// double arithmetic; prints a line per segment with the minimiser and the iterations.
#define _POSIX_C_SOURCE 200809L

#include <gsl/gsl_errno.h>
#include <gsl/gsl_min.h>

#include <stdio.h>
#include <stdlib.h>

// J(u) = u^5 - (2/3)u^3 - 3u + 6 in the order of operations of the program's, the division by 3
// included, in double arithmetic.
static double J(double u, void* unused) {
    (void)unused;
    double p = u * u;
    p = p * p;
    p = p * u;
    double q = u * u;
    q = q * u;
    q = q * 2;
    q = q / 3;
    double r = p - q;
    r = r - 3 * u;
    return r + 6;
}

// The bracket search on [a, b] and the golden section; the iterations, or -1 where GSL gave up.
static int Golden(gsl_min_fminimizer* minimizer, double a, double b, double* minimum) {
    gsl_function function = {J, NULL};
    double lower = a;
    double upper = b;
    double fLower = J(lower, NULL);
    double fUpper = J(upper, NULL);
    double fMinimum = 0;
    int iterations = 0;
    if (gsl_min_find_bracket(&function, minimum, &fMinimum, &lower, &fLower, &upper, &fUpper,
                             100) != GSL_SUCCESS ||
        gsl_min_fminimizer_set_with_values(minimizer, &function, *minimum, fMinimum, lower, fLower,
                                           upper, fUpper) != GSL_SUCCESS)
        return -1;
    do {
        ++iterations;
        if (gsl_min_fminimizer_iterate(minimizer) != GSL_SUCCESS)
            return -1;
    } while (gsl_min_test_interval(gsl_min_fminimizer_x_lower(minimizer),
                                   gsl_min_fminimizer_x_upper(minimizer), 0.01, 0) == GSL_CONTINUE);
    *minimum = gsl_min_fminimizer_x_minimum(minimizer);
    return iterations;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: korvane_gsl_sweep FILE\n");
        return 2;
    }
    FILE* file = fopen(argv[1], "r");
    if (!file) {
        perror(argv[1]);
        return 3;
    }
    gsl_set_error_handler_off();
    gsl_min_fminimizer* minimizer = gsl_min_fminimizer_alloc(gsl_min_fminimizer_goldensection);
    char* line = NULL;
    size_t capacity = 0;
    long number = 0;
    while (getline(&line, &capacity, file) >= 0) {
        ++number;
        char* end = NULL;
        const double a = strtod(line, &end);
        const double b = strtod(end, NULL);
        double minimum = 0;
        const int iterations = Golden(minimizer, a, b, &minimum);
        if (iterations < 0)
            printf("%ld,,no bracket\n", number);
        else
            printf("%ld,%.17g,%d\n", number, minimum, iterations);
    }
    free(line);
    gsl_min_fminimizer_free(minimizer);
    fclose(file);
    return ferror(stdout) ? 3 : 0;
}
