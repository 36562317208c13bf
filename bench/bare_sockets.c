/* The exchanges of the network benchmarks, on nothing but blocking sockets.
 *
 * usage: bare-sockets serve-calls | serve-ints | calls COUNT | ints COUNT */

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { CALLS_PORT = 7001, INTS_PORT = 7002 };

static void put(int peer, const void* bytes, size_t count) {
    if (write(peer, bytes, count) != (ssize_t)count) exit(1);
}

static void putLine(int peer, const char* line) {
    put(peer, line, strlen(line));
}

/* Every message is small, and is answered before the next is sent. */
static int get(int peer, void* buffer, size_t capacity) {
    return read(peer, buffer, capacity) > 0;
}

static void answerCalls(int peer) {
    char line[64];
    int blocks[2];
    while (get(peer, line, sizeof line)) {
        putLine(peer, "202\n");
        get(peer, blocks, sizeof blocks);
        blocks[1] = blocks[0] + 1;
        putLine(peer, "206\n");
        get(peer, line, sizeof line);
        put(peer, &blocks[1], sizeof(int));
    }
}

static int call(int peer, int value) {
    char line[64];
    const int blocks[2] = {value, 0};
    putLine(peer, "Entry next  2  4  -4\n");
    get(peer, line, sizeof line);
    put(peer, blocks, sizeof blocks);
    get(peer, line, sizeof line);
    putLine(peer, "206\n");
    get(peer, &value, sizeof value);
    return value;
}

static void answerInts(int peer) {
    for (int value; get(peer, &value, sizeof value); put(peer, &value, sizeof value))
        ++value;
}

static int exchangeInt(int peer, int value) {
    put(peer, &value, sizeof value);
    get(peer, &value, sizeof value);
    return value;
}

int main(int count, char** arguments) {
    if (count < 2) return 1;
    const int isCalls = strstr(arguments[1], "calls") != NULL;
    const struct sockaddr_in address = {.sin_family = AF_INET,
                                        .sin_port = htons(isCalls ? CALLS_PORT : INTS_PORT),
                                        .sin_addr = {htonl(INADDR_LOOPBACK)}};
    const int own = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(own, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);

    if (count > 2) {
        if (connect(own, (const struct sockaddr*)&address, sizeof address) != 0) return 1;
        int value = 0;
        for (int left = atoi(arguments[2]); left > 0; --left)
            value = (isCalls ? call : exchangeInt)(own, value);
        printf("%d\n", value);
        return 0;
    }

    if (bind(own, (const struct sockaddr*)&address, sizeof address) != 0 || listen(own, 1) != 0)
        return 1;
    fputs("listening\n", stderr);
    for (int peer; (peer = accept(own, NULL, NULL)) >= 0; close(peer))
        (isCalls ? answerCalls : answerInts)(peer);
    return 1;
}
