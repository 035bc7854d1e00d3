// The save loop that the killed-saves test kills: saves its target files
// over and over through textfile::writeBytes, each round with the content
// of the next generation, until it is killed.
//
//   save_loop <bytes per file> <first generation> <target>...
//
// It writes one byte to its standard output just before the first save, so
// the test knows when the saves have begun.
#include "SaveGenerations.h"
#include "text/TextFile.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

using namespace vorendel;

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: save_loop <bytes per file> <first generation> <target>...\n");
        return 2;
    }
    const qsizetype size = std::atoll(argv[1]);
    const qint64 first = std::atoll(argv[2]);
    if (::write(STDOUT_FILENO, "r", 1) != 1)
        return 2;
    for (qint64 generation = first;; ++generation) {
        const QByteArray content = testing::generationContent(generation, size);
        for (int target = 3; target < argc; ++target) {
            if (Status saved = textfile::writeBytes(argv[target], content); !saved) {
                std::fprintf(stderr, "save_loop: %s\n", saved.reason().toLocal8Bit().constData());
                return 1;
            }
        }
    }
}
