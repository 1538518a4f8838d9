// The program runner_bench asks the service to start: it ends at once. Linked
// statically, it has no dynamic loading to do, so the figures show the service
// rather than the start-up cost of the program it starts.
int main()
{
    return 0;
}
