# SPDX-License-Identifier: GPL-3.0-or-later
# The minimisers of ParabolaVariantTest's course variants, apart from the program: by mpmath at
# 40 digits, the root of f' (by bisection) where f' changes sign on a grid of the segment, else
# the lower end. Run: python3 tests/methods/parabola_variant_minimisers.py
from mpmath import mp, mpf, diff, sin, cos, log, exp, sqrt, cosh, atan
mp.dps = 40
cases = [
  ("(u+5)^2", lambda u: (u+5)**2, -7, -4),
  ("(u+5)^2 end", lambda u: (u+5)**2, 6, mpf('9.9')),
  ("(u+5)^2 b", lambda u: (u+5)**2, -6, -4),
  ("u^2+1/(u-2)", lambda u: u**2+1/(u-2), mpf('2.5'), 5),
  ("-sin", lambda u: -sin(u), 0, 3),
  ("ln", lambda u: log(u), 2, 10),
  ("usin+2cos", lambda u: u*sin(u)+2*cos(u), -6, -4),
  ("ulnu", lambda u: u*log(u), mpf('0.1'), 2),
  ("J", lambda u: u**5-mpf(2)/3*u**3-3*u+6, mpf('0.44'), 10**6),
  ("quad 1e6", lambda u: (u-mpf('1000000.3'))**2, 10**6, 10**6+1),
  ("2u^2+16/u", lambda u: 2*u**2+16/u, 1, 5),
  ("exp-5u", lambda u: exp(u)-5*u, -10, 50),
  ("-1/(1+u^2)", lambda u: -1/(1+u**2), -2, 10),
  ("exp(-u)", lambda u: exp(-u), 0, 5),
  ("u^3", lambda u: u**3, mpf('-0.1'), 10),
  ("(u-1)^4+u/10", lambda u: (u-1)**4+u/10, -1, 3),
  ("u-2sqrt", lambda u: u-2*sqrt(u), 0, 4),
  ("sin", lambda u: sin(u), 3, 6),
  ("cosh", lambda u: cosh(u-2), -50, 100),
  ("(u-3)^2 wide", lambda u: (u-3)**2, 0, 10**6),
  ("(u+1234.5)^2", lambda u: (u+mpf('1234.5'))**2, -10**5, -1000),
  ("u^4-u", lambda u: u**4-u, 0, 2),
  ("(u-1.5)^2 b=2a", lambda u: (u-mpf('1.5'))**2, 1, 2),
  ("(u-2)^2 at a", lambda u: (u-2)**2, 2, 5),
  ("(u-5)^2 at b", lambda u: (u-5)**2, 2, 5),
  ("-ln", lambda u: -log(u), 1, 1000),
  ("|u-0.7|", lambda u: abs(u-mpf('0.7')), 0, 3),
  ("exp+exp(-2u)", lambda u: exp(u)+exp(-2*u), -3, 3),
  ("-u exp(-u)", lambda u: -u*exp(-u), 0, 10),
  ("u^6", lambda u: u**6, -1, 2),
  ("(u^2+1)/(u+2)", lambda u: (u**2+1)/(u+2), -1, 3),
  ("u^2-ln", lambda u: u**2 - log(u), mpf('0.2'), 5),

 ("exp_square", lambda u: exp(u)*(u-2)**2, 1, 4),
 ("double_well_half", lambda u: u**4-8*u**2+3, 0, 5),
 ("inverse_plus_line", lambda u: 1/u+u, mpf('0.1'), 10),
 ("ln_squared", lambda u: log(u)**2, mpf('0.5'), 5),
 ("atan_squared", lambda u: atan(u-3)**2, -10, 10),
 ("hyperbola", lambda u: sqrt(1+(u-4)**2), -20, 30),
 ("near_end", lambda u: (u-mpf('0.001'))**2, 0, 1),
 ("gauss_up", lambda u: exp((u-1)**2), -3, 4),
 ("quartic_at_b", lambda u: (u-4)**4, 0, 4),
]
for name, f, a, b in cases:
    a, b = mpf(a), mpf(b)
    df = lambda u: diff(f, u)
    # sample f' for a sign change
    n = 4000
    xs = [a + (b-a)*i/n for i in range(n+1)]
    best = min(xs, key=f)
    cands = [a, b]
    for x0, x1 in zip(xs, xs[1:]):
        try:
            d0, d1 = df(x0), df(x1)
            if d0.imag or d1.imag: continue
            d0, d1 = d0.real, d1.real
        except Exception:
            continue
        if d0 < 0 <= d1 or d0 <= 0 < d1:
            lo, hi = x0, x1
            for _ in range(300):
                mid = (lo+hi)/2
                if df(mid).real < 0: lo = mid
                else: hi = mid
            r = (lo+hi)/2
            if a <= r <= b:
                cands.append(r)
    u = min(cands, key=f)
    print(f"{name:20s} {mp.nstr(u, 20)}")
