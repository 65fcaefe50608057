// A program that links one of desktop's targets without widgets on its own
// (desktop_cores_link_no_widgets): it runs nothing, it only has to link.
int main() { return 0; }
