// Linked with every object of the PPD reader's library and the platform
// alone: the link fails when any of them needs a symbol of VJKEW1DA.
int main() { return 0; }
