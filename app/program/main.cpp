// The configuration program; its application object comes with the dialogs.
int main() { return 0; }
