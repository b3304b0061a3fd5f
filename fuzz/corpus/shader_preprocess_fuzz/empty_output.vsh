#if 0
vs.1.1
#endif
