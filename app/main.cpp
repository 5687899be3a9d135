// The game's entry point; the scene and the command line are assembled in app/.
int main() { return 0; }
