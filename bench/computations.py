"""usage: python3 computations.py NAME COUNT"""

import sys


def loops(count):
    steps = 0
    for n in range(1, count):
        while n != 1:
            n = n // 2 if n % 2 == 0 else n * 3 + 1
            steps += 1
    return steps


def recursion(n):
    return n if n < 2 else recursion(n - 1) + recursion(n - 2)


def sieve(count):
    is_prime = [True] * count
    primes = 0
    for n in range(2, count):
        if is_prime[n]:
            primes += 1
            for multiple in range(n + n, count, n):
                is_prime[multiple] = False
    return primes


def floats(size):
    total = 0
    for row in range(size):
        cy = 2.0 * row / size - 1.0
        for column in range(size):
            cx = 2.0 * column / size - 1.5
            x = y = 0.0
            for _ in range(50):
                xx, yy = x * x, y * y
                if xx + yy > 4.0:
                    break
                y = 2.0 * x * y + cy
                x = xx - yy + cx
                total += 1
    return total


def advance(a, b):
    return b, (a + b) % 1000003


def references(count):
    a, b = 0, 1
    for _ in range(count):
        a, b = advance(a, b)
    return a


class Ball:
    def __init__(self):
        self.x, self.y, self.speed_x, self.speed_y, self.bounces = 0, 0, 3, 7, 0


def records(count):
    ball = Ball()
    for _ in range(count):
        ball.x += ball.speed_x
        if ball.x < 0 or ball.x > 1000:
            ball.speed_x = -ball.speed_x
            ball.bounces += 1
        ball.y += ball.speed_y
        if ball.y < 0 or ball.y > 1000:
            ball.speed_y = -ball.speed_y
            ball.bounces += 1
    return ball.bounces


def counted(count):
    hash = 0
    for _ in range(count):
        for i in range(1000):
            hash = (hash * 31 + i) % 1000003
    return hash


def series(count):
    sum, sign, k = 0.0, 1.0, 0.0
    for _ in range(count):
        for _ in range(1000):
            sum += sign / (2.0 * k + 1.0)
            sign *= -1.0
            k += 1.0
    return int(sum * 1e8)


def nested(count):
    inside = 0
    for _ in range(count):
        for x in range(100):
            for y in range(100):
                if x * x + y * y < 10000:
                    inside += 1
    return inside


def strings(count):
    score = 0
    for n in range(count):
        line = "red" if n % 2 == 0 else "green"
        line += " apple"
        if line == "red apple":
            score += 1
        score += line.find("ple")
    return score


def messages(count):
    def serve():
        value = yield
        while True:
            value = yield value + 1

    server = serve()
    next(server)
    value = 0
    for _ in range(count):
        value = server.send(value)
    return value


print(globals()[sys.argv[1]](int(sys.argv[2])))
