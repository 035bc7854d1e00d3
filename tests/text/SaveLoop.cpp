// The save loop that the killed-saves test kills: saves its target files
// over and over through text::writeBytes, each round with the content
// of the next generation, until it is killed (or, by hand, for a number of
// rounds).
//
//   save_loop <bytes per file> <first generation> <rounds, 0 for no end> <target>...
//
// It writes one byte to its standard output just before the first save, so
// the test knows when the saves have begun.
#include "SaveGenerations.h"
#include "text/TextFile.h"

#include <cstring>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

using namespace vorendel;

int main(int argc, char **argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: save_loop <bytes per file> <first generation> <rounds, 0 for no end> <target>...\n");
        return 2;
    }
    const qsizetype size = std::atoll(argv[1]);
    const qint64 first = std::atoll(argv[2]);
    const qint64 rounds = std::atoll(argv[3]);
    if (::write(STDOUT_FILENO, "r", 1) != 1)
        return 2;
    for (qint64 generation = first; rounds == 0 || generation < first + rounds; ++generation) {
        const QByteArray content = tests::generationContent(generation, size);
        for (int target = 4; target < argc; ++target) {
            if (Status saved = text::writeBytes(argv[target], content); !saved) {
                std::fprintf(stderr, "save_loop: %s: %s\n", saved.failure().path.c_str(),
                             std::strerror(saved.failure().systemError));
                return 1;
            }
        }
    }
    return 0;
}
