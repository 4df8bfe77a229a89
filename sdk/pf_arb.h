#pragma once
// The extra record of the arbitrary-data callback command: which operation
// the host asks for on a value it keeps but cannot look into, and that
// operation's arguments. Selector and comparison numbers are the host's; the
// field order is our choice, and so is the print buffer's size field, which
// keeps printing within the buffer.
#include "sdk/pf_basic.h"

enum PF_FunctionSelector : A_long {
  PF_Arbitrary_NEW_FUNC = 0,
  PF_Arbitrary_DISPOSE_FUNC = 1,
  PF_Arbitrary_COPY_FUNC = 2,
  PF_Arbitrary_FLAT_SIZE_FUNC = 3,
  PF_Arbitrary_FLATTEN_FUNC = 4,
  PF_Arbitrary_UNFLATTEN_FUNC = 5,
  PF_Arbitrary_INTERP_FUNC = 6,
  PF_Arbitrary_COMPARE_FUNC = 7,
  PF_Arbitrary_PRINT_SIZE_FUNC = 8,
  PF_Arbitrary_PRINT_FUNC = 9,
  PF_Arbitrary_SCAN_FUNC = 10,
};

enum PF_ArbCompareResult : A_long {
  PF_ArbCompare_EQUAL = 0,
  PF_ArbCompare_NOT_EQUAL = 3,
};

struct PF_ArbParamsExtra {
  PF_FunctionSelector which_function;
  A_short id;  // the parameter's index
  A_short padding;
  void* refconPV;  // the reference constant given when the parameter was added
  union {
    struct {
      PF_Handle* arbPH;
    } new_func_params;
    struct {
      PF_Handle arbH;
    } dispose_func_params;
    struct {
      PF_Handle src_arbH;
      PF_Handle* dst_arbPH;
    } copy_func_params;
    struct {
      PF_Handle arbH;
      A_u_long* flat_data_sizePLu;
    } flat_size_func_params;
    struct {
      PF_Handle arbH;
      A_u_long buf_sizeLu;
      void* flat_dataPV;
    } flatten_func_params;
    struct {
      A_u_long buf_sizeLu;
      const void* flat_dataPV;
      PF_Handle* arbPH;
    } unflatten_func_params;
    struct {
      PF_Handle left_arbH;
      PF_Handle right_arbH;
      PF_FpLong tF;  // 0 at the left keyframe, 1 at the right one
      PF_Handle* interpPH;
    } interp_func_params;
    struct {
      PF_Handle a_arbH;
      PF_Handle b_arbH;
      PF_ArbCompareResult* compareP;
    } compare_func_params;
    struct {
      PF_Handle arbH;
      A_u_long* print_sizePLu;
    } print_size_func_params;
    struct {
      PF_Handle arbH;
      A_u_long print_sizeLu;  // bytes the host provides at print_bufferPC
      A_char* print_bufferPC;
    } print_func_params;
    struct {
      const A_char* bufPC;
      A_u_long bytes_to_scanLu;
      PF_Handle* arbPH;
    } scan_func_params;
  } u;
};
