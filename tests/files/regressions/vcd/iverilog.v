// The test bench behind iverilog.vcd: a 5 ns clock seen from three scopes, a change at 12 ns, nets of several types.
`timescale 1ns/1ns
module unit(input clk, input [3:0] d);
  reg [3:0] data;
  always @(posedge clk) data <= d;
endmodule
module tb;
  reg clk = 0;
  reg [3:0] a = 0, b = 0;
  tri t; wand wa; wor wo; tri0 t0; tri1 t1; supply0 s0; supply1 s1;

  real level = 0.0;
  event go;
  parameter P = 3;
  assign t = clk; assign wa = clk; assign wo = a[0];
  unit u1(clk, a);
  unit u2(clk, b);
  always #5 clk = ~clk;
  initial begin
    $dumpfile("sim.vcd");
    $dumpvars(0, tb);
    #12 a = 4'd5; level = 1.5; -> go;
    #10 b = 4'd9;
    #21 $finish;
  end
endmodule
