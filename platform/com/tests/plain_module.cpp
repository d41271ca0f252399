// A loadable library with no class objects.
extern "C" int plainModuleAnswer()
{
    return 42;
}
