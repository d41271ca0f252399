// A shared library that is not a Qt plug-in, as a plug-in directory may hold
// beside its plug-in.
extern "C" int loadProbeHelper()
{
    return 42;
}
