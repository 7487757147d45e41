// A bridge program that never reports and never ends, as a bridge that hangs:
// the analysis window's tests start it in place of evaltwo.
#include <unistd.h>

int main()
{
    for (;;) ::pause();
}
