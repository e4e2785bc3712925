#include "ChildRole.h"

#include "../ui/WindowTestMain.h"

int main(int argc, char** argv)
{
    // Before anything else: some roles need a process with a single thread.
    fig::faults::takeRoleFromEnvironment();
    return fig::test::runWindowTests(argc, argv);
}
