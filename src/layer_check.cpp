// The program of a layer check (src/CMakeLists.txt): it does nothing; linking it is the check.
int main()
{
    return 0;
}
