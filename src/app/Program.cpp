#include "Program.h"

Program::Program(forms::Runtime& runtime)
    : form1(runtime), form2(runtime), form3(runtime), form4(runtime, form2, form3)
{
    form1.setNext(form2);
    form2.setNext(form3);
    form3.setNext(form4);
}
