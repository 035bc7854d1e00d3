#include "RenderCommand.h"

// vorendel-render: rebuilds a set's month pages from a terminal.
int main(int argc, char **argv)
{
    using namespace vorendel::output::cli;
    return runRenderCommand(parseRenderArguments(argc, argv));
}
