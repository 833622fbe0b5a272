/* The yardstick of the first page: the least a program can do to show a
 * document's first page on a terminal. It reads the first 24 lines of the
 * document named on the command line, writes them in one write() (no
 * terminal database, no locale, no full-screen mode) and waits for a key or
 * its end. bench/pty_bench.py times every reader's first page beside it. */
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
    static char page[24 * 160];
    size_t length = 0;
    FILE* document = argc > 1 ? fopen(argv[1], "rb") : NULL;
    if (!document)
        return 1;
    for (int line = 0; line < 24 && fgets(page + length, (int)(sizeof page - length), document); line++) {
        length += strlen(page + length);
        if (length > 0 && page[length - 1] == '\n')
            page[length - 1] = '\r', page[length++] = '\n';
    }
    if (write(1, page, length) < 0)
        return 1;
    char key;
    return read(0, &key, 1) < 0;
}
